// Profile file decryption beside raw Serpent-CBC of the same bytes in the same run:
// the console's figure, the library's, and their ratio (the goal is 80 % or more).
// The trials alternate (console, Botan, console, ...) so a busy moment slows both
// alike; each figure is the best of its trials. The raw side sets its key once, as a
// program decrypting many files under one key would; the console derives the key of
// every file from its salt and the pass phrase (Tiger), which the raw side does not.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <botan/cipher_mode.h>

#include <cstdio>
#include <memory>

#include "foundation/core/eventdispatcher.h"
#include "console/profile/profilecipher.h"

using namespace vsc::console;

namespace {

// MB/s of cipher text of `rounds` calls of f.
template <class F>
double trial(qsizetype bytes, int rounds, F&& f) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rounds; ++i) f();
    return double(bytes) * rounds / (double(t.nsecsElapsed()) / 1e9) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    vsc::UseQtEventDispatcher();  // as the program does
    QCoreApplication app(argc, argv);
    const QString keyText = QStringLiteral("0123456789abcdef0123456789abcdef");
    std::printf("profile decryption beside Botan's Serpent/CBC/NoPadding (best of 7 alternating trials)\n");
    std::printf("%-12s %12s %12s %7s\n", "size", "console MB/s", "Botan MB/s", "ratio");
    for (const qsizetype size : {qsizetype(4096), qsizetype(65536), qsizetype(1 << 20)}) {
        QByteArray plain(size, 'a');
        for (qsizetype i = 0; i < size; ++i) plain[i] = char(i * 7);
        const QByteArray file = EncryptProfileBytes(plain, keyText);
        const QByteArray key = ProfileFileKey(file.left(kProfileSaltSize), keyText);
        const QByteArray iv = file.mid(kProfileSaltSize, kProfileIvSize);
        const QByteArray body = file.mid(kProfileHeaderSize);
        const int rounds = int(std::max<qsizetype>(1, (8 << 20) / size));

        std::unique_ptr<Botan::Cipher_Mode> raw =
            Botan::Cipher_Mode::create_or_throw("Serpent/CBC/NoPadding", Botan::DECRYPTION);
        raw->set_key(reinterpret_cast<const uint8_t*>(key.constData()), size_t(key.size()));
        volatile char sink = 0;
        double console = 0, botan = 0;
        for (int t = 0; t < 7; ++t) {
            console = std::max(console, trial(size, rounds, [&] { sink = sink + DecryptProfileBytes(file, keyText)->at(0); }));
            botan = std::max(botan, trial(size, rounds, [&] {
                                 raw->start(reinterpret_cast<const uint8_t*>(iv.constData()), size_t(iv.size()));
                                 Botan::secure_vector<uint8_t> buf(body.begin(), body.end());
                                 raw->finish(buf);
                                 sink = sink + char(buf[0]);
                             }));
        }
        std::printf("%-12lld %12.1f %12.1f %6.0f%%\n", static_cast<long long>(size), console, botan,
                    100.0 * console / botan);
    }
    std::printf("(console: key derivation, file layout and CBC with its tail rule; Botan: its key set\n"
                " once, then Serpent/CBC/NoPadding over the same whole-block body; goal: 80 %% or more)\n");
    return 0;
}
