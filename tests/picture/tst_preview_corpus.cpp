// The preview window against the whole public image corpus, which lies
// beside the repository (../shared/testdata/images) and not in it. Without
// it this test reports itself skipped to CTest instead of passing.
#include "corpus.h"
#include "picture/upreview.h"
#include "platform/widgets/imagecontrol.h"
#include "previewwait.h"

#include <QApplication>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class TestPreviewCorpus : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void corpusNeverBreaksThePreview();

private:
    QTemporaryDir dir_;
    std::unique_ptr<Tfpreview> preview_;
};

void TestPreviewCorpus::init() {
    QVERIFY(dir_.isValid());
    preview_ = std::make_unique<Tfpreview>();
}

void TestPreviewCorpus::cleanup() {
    preview_.reset();
}

// Every file of the corpus, named as the dialog would offer it, gives a
// size or "Error"; the good ones a size (12-bit JPEGs and mjpeg.jpg aside:
// the decoder refuses them).
void TestPreviewCorpus::corpusNeverBreaksThePreview() {
    const QString root = CorpusRoot();
    preview_->ShowForm();
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    int n = 0;
    QStringList wrong;
    static const QRegularExpression sized(R"(^ \(\d+ x \d+\) $)");
    while (it.hasNext()) {
        const QString file = it.next();
        const QString rel = QDir(root).relativeFilePath(file);
        const char* ext = rel.startsWith("bmpsuite/") ? ".bmp"
                          : rel.startsWith("jpeg/")   ? ".jpg"
                                                      : nullptr;
        if (!ext) continue;
        const QString link = dir_.filePath(QString("corpus%1%2").arg(n++).arg(ext));
        QVERIFY(QFile::link(file, link));
        preview_->ShowPreview(link);
        QVERIFY(Settled(*preview_));
        const QString caption = preview_->windowTitle();
        const bool good = rel.contains("/good/") && !rel.contains("12bit") &&
                          !rel.endsWith("monkey12.jpg") && !rel.endsWith("mjpeg.jpg");
        if (good ? !sized.match(caption).hasMatch()
                 : caption != "Error" && !sized.match(caption).hasMatch())
            wrong << rel + ": " + caption;
        QVERIFY(!preview_->PreviewBusy);
    }
    QCOMPARE(wrong, QStringList());
    QVERIFY(n > 300);
}

int main(int argc, char** argv) {
    if (CorpusMissing()) return kSkipCorpus;
    QApplication app(argc, argv);
    TestPreviewCorpus test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_preview_corpus.moc"
