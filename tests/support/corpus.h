#pragma once
// The public image corpus the _corpus sweeps read. It lies beside the
// repository, not in it, so a checkout without it must show those sweeps
// as skipped, never as passed.
#include <QDir>
#include <QString>

#include <cstdio>

// CTest counts this exit code of a _corpus test as a skip.
inline constexpr int kSkipCorpus = 77;

// Where the build found it, unless the environment says otherwise.
inline QString CorpusRoot() {
    return qEnvironmentVariable("BRIMZEL_TESTDATA", QStringLiteral(BRIMZEL_TESTDATA));
}

// Says why the sweep cannot run, when it cannot.
inline bool CorpusMissing() {
    if (QDir(CorpusRoot()).exists()) return false;
    std::printf("SKIP: no image corpus at %s\n", qPrintable(CorpusRoot()));
    return true;
}
