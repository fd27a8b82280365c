#pragma once
// Shared by the fuzz targets. Each target defines LLVMFuzzerTestOneInput; built with
// libFuzzer (scripts/fuzz) it is driven by the fuzzer, built normally it is linked
// with replaymain.cpp and runs the stored corpus as an ordinary test.

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace vsc::fuzz {

// Qt's text and file classes want an application object; one per process.
inline void ensureApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "vsc-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A server's content from an input: with the first byte odd, the rest is the content
// as it came over the wire (packed); otherwise the rest is the unpacked text, packed
// here, so the fuzzer works on the JSON itself.
QByteArray packedContentOf(const uint8_t* data, size_t size);

// A fault the target found in a property it checks (not a crash of the code under
// test): ends the run so that both libFuzzer and the replay report it.
[[noreturn]] void failProperty(const char* what);

}  // namespace vsc::fuzz
