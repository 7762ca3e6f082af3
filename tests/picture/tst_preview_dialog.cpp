// The preview beside the real open dialog of the picture window: shown when
// the dialog opens, following the selection in its file list, closed with
// the dialog, and left alone once the player has closed it.
#include "imagesupport.h"
#include "jpegfixtures.h"
#include "picture/upicture.h"
#include "picture/upreview.h"
#include "platform/widgets/imagecontrol.h"
#include "previewwait.h"
#include "testsupport.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

class TestPreviewDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void previewFollowsTheSelectionUntilCancel();
    void closedPreviewLoadsNothingAndOkLeavesItClosed();
    void dialogAnswersAtOnceWhileADecodeRuns();

private:
    // Opens the dialog through the menu and runs `drive` inside it. Whatever
    // `drive` does or fails, the dialog is then closed (by `finish`), so
    // that a failure can never leave the test waiting for ever.
    void RunDialog(const std::function<void()>& drive, QDialogButtonBox::StandardButton finish);
    // Clicks a name in the dialog's file list, as the player would.
    void Select(const QString& name);
    QSize PreviewClient() const { return {fpreview->ClientWidth(), fpreview->ClientHeight()}; }

    QTemporaryDir dir_;
    QStringList listing_; // the folder as the dialog sorts it
    QTemporaryDir slowDir_;
    QString slow_; // a JPEG that takes a while to decode
    std::unique_ptr<MessageRecorder> messages_;
    std::unique_ptr<FixedScreen> screen_;
    std::unique_ptr<Tfpicture> picture_;
    std::unique_ptr<Tfpreview> preview_;
};

void TestPreviewDialog::initTestCase() {
    QVERIFY(slowDir_.isValid());
    slow_ = WriteFile(slowDir_, "slow.jpg", ScanBombJpeg(2400, 1800, 1));
    QVERIFY(!slow_.isEmpty());
}

void TestPreviewDialog::init() {
    QVERIFY(dir_.isValid());
    listing_ = QStringList({"d folder", "a.bmp", "b.jpg", "c.bmp"});
    QVERIFY(Solid(100, 60, qRgb(10, 200, 30)).save(dir_.filePath("a.bmp"), "BMP"));
    QVERIFY(Solid(641, 479, qRgb(200, 40, 90)).save(dir_.filePath("b.jpg"), "JPG", 95));
    QFile bad(dir_.filePath("c.bmp"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("BM not really");
    bad.close();
    QVERIFY(QDir(dir_.path()).mkpath("d folder"));

    messages_ = std::make_unique<MessageRecorder>();
    screen_ = std::make_unique<FixedScreen>(1280, 1024);
    picture_ = std::make_unique<Tfpicture>();
    preview_ = std::make_unique<Tfpreview>();
    fpicture = picture_.get();
    fpreview = preview_.get();
    picture_->SetPreview(preview_.get());
    picture_->ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(picture_.get()));
    picture_->LoadStartPicture(StartPicture::Glyph);
    picture_->Op1()->setDirectory(dir_.path());
}

void TestPreviewDialog::cleanup() {
    fpicture = nullptr;
    fpreview = nullptr;
    preview_.reset();
    picture_.reset();
    screen_.reset();
    messages_.reset();
}

void TestPreviewDialog::RunDialog(const std::function<void()>& drive,
                                  QDialogButtonBox::StandardButton finish) {
    QFileDialog* dialog = picture_->Op1();
    bool ran = false;
    QTimer::singleShot(0, this, [&] {
        ran = true;
        drive();
        if (!dialog->isVisible()) return;
        auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
        QPushButton* button =
            box ? box->button(QTest::currentTestFailed() ? QDialogButtonBox::Cancel : finish)
                : nullptr;
        if (button) QTest::mouseClick(button, Qt::LeftButton);
        if (dialog->isVisible()) dialog->reject();
    });
    picture_->Open1->trigger();
    QVERIFY(ran);
    QVERIFY(!dialog->isVisible());
}

void TestPreviewDialog::Select(const QString& name) {
    auto* list = picture_->Op1()->findChild<QListView*>("listView");
    QVERIFY(list);
    auto* model = qobject_cast<QFileSystemModel*>(list->model());
    QVERIFY(model);
    // The dialog lists and sorts the folder in the background; the keyboard
    // steps through it in the sorted order.
    const auto listed = [&] {
        QStringList names;
        for (int r = 0; r < model->rowCount(list->rootIndex()); ++r)
            names << model->index(r, 0, list->rootIndex()).data().toString();
        return names;
    };
    QTRY_COMPARE(listed(), listing_);
    const QModelIndex index = model->index(dir_.filePath(name));
    QVERIFY(list->visualRect(index).isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(index).center());
    QCOMPARE(list->currentIndex(), index);
}

void TestPreviewDialog::previewFollowsTheSelectionUntilCancel() {
    const QImage before = fpicture->PuzzleImage->Picture();
    RunDialog(
        [&] {
            QVERIFY(fpreview->isVisible());
            QCOMPARE(fpreview->windowTitle(), QString("Preview"));
            QCOMPARE(PreviewClient(), QSize(160, 120));
            QVERIFY(preview_->PreviewImage);

            Select("a.bmp");
            QTRY_COMPARE(fpreview->windowTitle(), QString(" (100 x 60) "));
            QCOMPARE(preview_->PreviewImage->geometry(), QRect(68, 53, 25, 15));
            QCOMPARE(preview_->PreviewImage->Picture().pixel(3, 3), qRgb(10, 200, 30));

            Select("b.jpg");
            QTRY_COMPARE(fpreview->windowTitle(), QString(" (644 x 480) "));
            QCOMPARE(PreviewClient(), QSize(161, 120));
            QCOMPARE(preview_->PreviewImage->geometry(), QRect(0, 0, 161, 120));

            Select("c.bmp");
            QTRY_COMPARE(fpreview->windowTitle(), QString("Error"));
            QCOMPARE(PreviewClient(), QSize(161, 120));
            QCOMPARE(preview_->PreviewImage->Picture().size(), QSize(161, 120));

            Select("d folder");
            QCOMPARE(fpreview->windowTitle(), QString());
            QCOMPARE(preview_->PreviewImage->Picture().size(), QSize(161, 120));

            // The keyboard moves the selection too.
            Select("a.bmp");
            auto* list = picture_->Op1()->findChild<QListView*>("listView");
            QTest::keyClick(list, Qt::Key_Down);
            QTRY_COMPARE(fpreview->windowTitle(), QString(" (644 x 480) "));
        },
        QDialogButtonBox::Cancel);
    QVERIFY(!fpreview->isVisible());
    QCOMPARE(preview_->PreviewImage, nullptr);
    QCOMPARE(fpicture->PuzzleImage->Picture(), before);
    QCOMPARE(messages_->texts, QStringList());
}

void TestPreviewDialog::closedPreviewLoadsNothingAndOkLeavesItClosed() {
    RunDialog(
        [&] {
            Select("b.jpg");
            QTRY_COMPARE(fpreview->windowTitle(), QString(" (644 x 480) "));
        },
        QDialogButtonBox::Cancel);
    QCOMPARE(PreviewClient(), QSize(161, 120));

    RunDialog(
        [&] {
            // It comes back with the next dialog, in the size it had.
            QVERIFY(fpreview->isVisible());
            QCOMPARE(fpreview->windowTitle(), QString("Preview"));
            QCOMPARE(PreviewClient(), QSize(161, 120));
            QVERIFY(preview_->PreviewImage->Picture().isNull());

            fpreview->close(); // its own close box
            QVERIFY(!fpreview->isVisible());
            QCOMPARE(preview_->PreviewImage, nullptr);

            Select("a.bmp");
            QVERIFY(!fpreview->isVisible());
            QCOMPARE(preview_->PreviewImage, nullptr);
            QCOMPARE(fpreview->windowTitle(), QString("Preview"));
            QCOMPARE(preview_->PictureWidth, 644);
        },
        QDialogButtonBox::Open);
    QVERIFY(!fpreview->isVisible());
    // The chosen file went into the puzzle all the same.
    QCOMPARE(fpicture->PuzzleImage->Picture().size(), QSize(100, 60));
    QCOMPARE(fpicture->PuzzleImage->Picture().pixel(50, 30), qRgb(10, 200, 30));
}

// Holding an arrow key over large pictures: every click and key is answered
// while a picture is decoded, and the preview ends with the file selected
// last, never showing one the selection has left.
void TestPreviewDialog::dialogAnswersAtOnceWhileADecodeRuns() {
    QVERIFY(QFile::link(slow_, dir_.filePath("e slow.jpg")));
    listing_ << "e slow.jpg";
    RunDialog(
        [&] {
            auto* list = picture_->Op1()->findChild<QListView*>("listView");
            QVERIFY(list);
            auto* model = qobject_cast<QFileSystemModel*>(list->model());
            QSignalSpy captions(fpreview, &QWidget::windowTitleChanged);
            Select("e slow.jpg");
            // The click has been answered; the picture is still being decoded.
            QCOMPARE(fpreview->windowTitle(), QString());
            QVERIFY(preview_->PreviewBusy);
            QTest::keyClick(list, Qt::Key_Up);
            QCOMPARE(list->currentIndex(), model->index(dir_.filePath("c.bmp")));
            QTest::keyClick(list, Qt::Key_Up);
            QCOMPARE(list->currentIndex(), model->index(dir_.filePath("b.jpg")));
            QTRY_COMPARE(fpreview->windowTitle(), QString(" (644 x 480) "));
            QVERIFY(!preview_->PreviewBusy);
            // The slow picture, decoded or not, never showed.
            Select("a.bmp");
            QTRY_COMPARE(fpreview->windowTitle(), QString(" (100 x 60) "));
            QCOMPARE(ShownCaptions(captions), QStringList({" (644 x 480) ", " (100 x 60) "}));
        },
        QDialogButtonBox::Cancel);
}

QTEST_MAIN(TestPreviewDialog)
#include "tst_preview_dialog.moc"
