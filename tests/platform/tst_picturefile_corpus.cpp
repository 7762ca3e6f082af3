// The picture decoders against the whole public image corpus, which lies
// beside the repository (../shared/testdata/images) and not in it. Without
// it this test reports itself skipped to CTest instead of passing.
#include "corpus.h"
#include "imagesupport.h"
#include "memorybounds.h"
#include "platform/core/picturefile.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <cstdio>

namespace {

int bmpBitCount(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray head = f.read(30);
    return head.size() < 30 ? 0 : uchar(head[28]) | uchar(head[29]) << 8;
}

// ------------------------------------------------------------ corpus child

// The corpus is decoded in a child process, so that a crash is reported as
// such and the peak memory of the decoders is measured on its own.
int decodeCorpus(const QString& root) {
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    std::FILE* out = stdout;
    for (const QString& path : files) {
        const QString rel = QDir(root).relativeFilePath(path);
        if (!rel.startsWith("bmpsuite/") && !rel.startsWith("jpeg/")) continue;
        QStringList notes;
        bool loaded = false;
        if (rel.startsWith("bmpsuite/")) {
            QImage img;
            loaded = platform::LoadBmp(path, img);
            if (loaded) {
                if (img.format() != QImage::Format_RGB32 || !AllOpaque(img)) notes << "not RGB32";
                // Complete files without alpha must look as Qt shows them,
                // but for the 16-bit ones: Qt shifts their 5- and 6-bit
                // channels into 8 bits (31 gives 248), where we scale them.
                const QImage qt = QImage(path);
                const int tolerance = bmpBitCount(path) == 16 ? 7 : 0;
                if (rel.startsWith("bmpsuite/good/") && !qt.hasAlphaChannel() &&
                    (qt.size() != img.size() ||
                     MaxDiff(qt.convertToFormat(QImage::Format_RGB32), img) > tolerance))
                    notes << "differs from Qt";
            }
        } else {
            QImage full, quarter, crop;
            QSize size;
            loaded = platform::DecodeJpeg(path, full, QSize(), &size);
            const bool quarterOk = platform::DecodeJpegQuarter(path, quarter);
            const bool cropOk = platform::DecodeJpeg(path, crop, QSize(64, 48));
            if (loaded && !(quarterOk && cropOk)) notes << "whole but not quarter/crop";
            if (loaded) {
                if (full.size() != size || !AllOpaque(full)) notes << "bad full decode";
                if (quarter.size() != QSize((size.width() + 3) / 4, (size.height() + 3) / 4))
                    notes << "bad quarter size";
                if (crop != full.copy(QRect(0, 0, 64, 48).intersected(full.rect())))
                    notes << "crop differs";
            }
            if (quarterOk && !AllOpaque(quarter)) notes << "quarter not opaque";
        }
        std::fprintf(out, "%s\t%s\t%s\n", qPrintable(rel), loaded ? "loaded" : "failed",
                     qPrintable(notes.join(", ")));
        std::fflush(out);
    }
    std::fprintf(out, "maxrss\t%ld\n", PeakRssMb());
    return 0;
}

} // namespace

class TestPictureFileCorpus : public QObject {
    Q_OBJECT
private slots:
    void corpus();
};

// Every file of the public corpus loads or fails; none crashes, hangs or
// uses more than a few hundred MB. Good files load, damaged ones fail
// where the reference decoder itself warns.
void TestPictureFileCorpus::corpus() {
    const QString root = CorpusRoot();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--decode-corpus", root});
    QVERIFY(child.waitForFinished(-1));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);

    QHash<QString, bool> loaded;
    QStringList problems;
    long maxRssMb = -1;
    for (const QByteArray& raw : child.readAllStandardOutput().split('\n')) {
        const QStringList f = QString::fromUtf8(raw).split('\t');
        if (f.size() == 2 && f[0] == "maxrss") maxRssMb = f[1].toLong();
        if (f.size() != 3) continue;
        loaded[f[0]] = f[1] == "loaded";
        if (!f[2].isEmpty()) problems << f[0] + ": " + f[2];
    }
    QCOMPARE(problems, QStringList());
    QVERIFY2(loaded.size() > 300, qPrintable(QString::number(loaded.size())));

    // libjpeg-turbo here is built for 8-bit samples: 12-bit files fail
    // cleanly. mjpeg.jpg carries extraneous bytes that libjpeg warns about.
    const QStringList goodButRefused = {
        "jpeg/good/libjpeg-turbo-testimages/monkey12.jpg",
        "jpeg/good/seed-corpora-decompress-12bit/"
        "random12_100x91_islow_4x1,2x2,1x2_Q100,99,98_rst2.jpg",
        "jpeg/good/seed-corpora-decompress-12bit/"
        "random12_99x92_ifast_rgb_420_Q90,80,70_smooth50.jpg",
        "jpeg/good/jpeg-decoder-reftest/mjpeg.jpg",
    };
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it) {
        if (!it.key().contains("/good/")) continue;
        if (goodButRefused.contains(it.key()))
            QVERIFY2(!it.value(), qPrintable(it.key()));
        else
            QVERIFY2(it.value(), qPrintable(it.key()));
    }

    // Where djpeg warns (damaged data decoded as grey or garbage), the whole
    // picture must not load. The verdicts come from the corpus's README.
    QFile readme(root + "/README.md");
    int checked = 0;
    if (readme.open(QIODevice::ReadOnly)) {
        static const QRegularExpression row(
            R"(^\| ((?:good|bad)/[^|]+?) \| warnings \(exit 2\) \|)");
        for (const QByteArray& line : readme.readAll().split('\n')) {
            const auto m = row.match(QString::fromUtf8(line));
            if (!m.hasMatch()) continue;
            const QString file = "jpeg/" + m.captured(1);
            QVERIFY2(loaded.contains(file), qPrintable(file));
            QVERIFY2(!loaded[file], qPrintable(file));
            ++checked;
        }
        QVERIFY(checked > 50);
    }

    // A sanitizer's shadow memory and quarantine inflate the figure.
    const long limitMb = kSanitized ? 1500 : 200;
    QVERIFY2(maxRssMb > 0 && maxRssMb < limitMb, qPrintable(QString::number(maxRssMb)));
}

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--decode-corpus") == 0) {
        QGuiApplication app(argc, argv);
        return decodeCorpus(QString::fromLocal8Bit(argv[2]));
    }
    if (CorpusMissing()) return kSkipCorpus;
    QGuiApplication app(argc, argv);
    TestPictureFileCorpus test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_picturefile_corpus.moc"
