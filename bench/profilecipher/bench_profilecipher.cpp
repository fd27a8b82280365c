// Profile file decryption beside raw Serpent-CBC of the same bytes in the same run:
// the console's figure, the library's, and their ratio (the goal is 80 % or more).

#include <QCoreApplication>
#include <QElapsedTimer>

#include <botan/cipher_mode.h>

#include <cstdio>
#include <memory>

#include "console/profile/profilecipher.h"

using namespace vsc::console;

namespace {

// Best of several rounds of `rounds` calls, in MB/s of cipher text.
template <class F>
double rate(qsizetype bytes, int rounds, F&& f) {
    double best = 0;
    for (int trial = 0; trial < 7; ++trial) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < rounds; ++i) f();
        const double s = double(t.nsecsElapsed()) / 1e9;
        best = std::max(best, double(bytes) * rounds / s / 1e6);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString keyText = QStringLiteral("0123456789abcdef0123456789abcdef");
    std::printf("%-12s %12s %12s %7s\n", "size", "console MB/s", "Botan MB/s", "ratio");
    for (const qsizetype size : {qsizetype(4096), qsizetype(65536), qsizetype(1 << 20)}) {
        QByteArray plain(size, 'a');
        for (qsizetype i = 0; i < size; ++i) plain[i] = char(i * 7);
        const QByteArray file = EncryptProfileBytes(plain, keyText);
        const QByteArray key = ProfileFileKey(file.left(kProfileSaltSize), keyText);
        const QByteArray iv = file.mid(kProfileSaltSize, kProfileIvSize);
        const QByteArray body = file.mid(kProfileHeaderSize);
        const int rounds = int(std::max<qsizetype>(1, (8 << 20) / size));

        volatile char sink = 0;
        const double console = rate(size, rounds, [&] { sink = sink + DecryptProfileBytes(file, keyText)->at(0); });

        std::unique_ptr<Botan::Cipher_Mode> raw = Botan::Cipher_Mode::create_or_throw(
            "Serpent/CBC/NoPadding", Botan::DECRYPTION);
        const double botan = rate(size, rounds, [&] {
            raw->set_key(reinterpret_cast<const uint8_t*>(key.constData()), size_t(key.size()));
            raw->start(reinterpret_cast<const uint8_t*>(iv.constData()), size_t(iv.size()));
            Botan::secure_vector<uint8_t> buf(body.begin(), body.end());
            raw->finish(buf);
            sink = sink + char(buf[0]);
        });
        std::printf("%-12lld %12.1f %12.1f %6.0f%%\n", static_cast<long long>(size), console, botan,
                    100.0 * console / botan);
    }
    std::printf("(console: key derivation, file layout and CBC with its tail rule; Botan: key set and\n"
                " Serpent/CBC/NoPadding over the same whole-block body)\n");
    return 0;
}
