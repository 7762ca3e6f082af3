/*
 * Builds a fixed-size dialog once and shows the same object again on later visits. The constructor
 * lays out the logo, address, two buttons and text list at fixed pixel positions and fills the
 * list from a constant table. Work on the address label is split off: FormPrepare measures it, and
 * FormShow, reached through showEvent, makes it selectable. The copy button then takes its text
 * from that label, and OK closes the window.
 */
#include "shell/uabout.h"

#include "shell/artwork.h"

#include "platform/widgets/fonts.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>

// Null until CreateForms builds the window, and null again after DestroyForms has deleted it.
Tfabout* fabout = nullptr;

const char* const HomePage = "https://brimzel.example.org/";

namespace {

// One entry makes one row, in this order. Long sentences are broken by hand across entries, so a
// new line should be kept to a similar length.
const char* const Lines[] = {
    "BRIMZEL for Windows 9*",
    "Version 1.0",
    "Contact: brimzel@example.org",
    "Free to use, copy and pass on, unchanged and at no charge.",
    "",
    "Description:",
    "",
    "Quirlo - A picture puzzle for everyone",
    "Open a picture in bmp- or jpg-format or use the picture",
    "generator for circles and play with it.",
    "",
    "Click to start the mess, then click to have a gap.",
    "Move the chips by clicking to clean up the mess.",
    "Do not make me liable for your mess!",
    "",
    "In Windows you can use keys <Alt> and <Print Screen> to get",
    "a screenshot of the active window or <Print Screen> alone to get",
    "the screen as bmp-file on the clipboard. Paste it in.",
    "A nice effect in full view mode.",
    "",
    "Options: (enabled before a new game is started)",
    "You can have a picture preview",
    "You have two levels: With level 2 only chips beside the gap can",
    "be moved. The grid can be shown",
    "Change the grid within certain limits by dragging the chipsize",
    "Full view: use the right mousebutton or <ESC> to get a menu",
    "",
    "Wendlo - A pastime for everyone",
    "The game is easy to play: Click and move a letter",
    "to compose the slogan. You can enter your own text.",
    "",
    "My simulation of the famous magic cube:",
    "Move any row or column by dragging it.",
    "Click outside to turn the cube.",
    "Change the size of the cube by resizing the window.",
    "",
    "Questions and ideas are welcome at brimzel@example.org.",
    "BRIMZEL comes with no warranty of any kind; play at your own risk.",
    "Windows is a registered trademark of Microsoft Corporation.",
};

// Every line of the list is 16 pixels high, whatever the font asks for.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the height is replaced; the width still comes from the base class, which measures the
    // text.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 16);
    }
};

} // namespace

Tfabout::Tfabout(QWidget* parent) : platform::TForm(parent) {
    setObjectName("fabout");
    setWindowTitle("About BRIMZEL");
    SetBorderStyle(platform::BorderStyle::Dialog);
    SetScreenCenter(true);
    SetClientSize(515, 394);

    // The platform's bold system face, black, for every component.
    setFont(platform::MakeFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(), -11,
                               true));
    // Only the active and inactive groups turn black, so disabled text keeps the colour the
    // palette already had.
    QPalette black = palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            black.setColor(group, role, Qt::black);
    setPalette(black);

    logo = new QLabel(Client());
    logo->setObjectName("logo");
    logo->setPixmap(QPixmap::fromImage(AboutLogo()));
    logo->move(8, 8);
    // No layout manages the label, so it takes its size from the pixmap, which must be set first.
    // At 32 pixels high it ends at y = 40, above the list at 48.
    logo->resize(logo->pixmap().size());
    logo->setAccessibleName("BRIMZEL");

    url = new QLabel(HomePage, Client());
    url->setObjectName("url");
    url->setTextFormat(Qt::PlainText);
    url->move(221, 19);

    Okbtn = new QPushButton("OK", Client());
    Okbtn->setObjectName("Okbtn");
    // Centred in the 515-pixel client width: (515 - 70) / 2 is 222.5, rounded up to 223.
    Okbtn->setGeometry(223, 360, 70, 24);

    btncopy = new QPushButton("Copy URL", Client());
    btncopy->setObjectName("btncopy");
    // The right edge, 427 + 81 = 508, lines up with the list's, 8 + 500.
    btncopy->setGeometry(427, 14, 81, 25);

    // Enter works on the focused button, but neither button answers Enter
    // or Esc for the whole window.
    for (QPushButton* b : {Okbtn, btncopy}) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }

    lb = new QListWidget(Client());
    lb->setObjectName("lb");
    lb->setGeometry(8, 48, 500, 300);
    // The view does not take ownership of a delegate, so the list is made its parent and deletes
    // it.
    lb->setItemDelegate(new FixedHeightDelegate(lb));
    // Lets Qt measure one row and reuse the result, which fits because the delegate gives every
    // row the same height.
    lb->setUniformItemSizes(true);
    lb->setSelectionMode(QAbstractItemView::SingleSelection);
    lb->setSortingEnabled(false);
    lb->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list's background takes the window's own colour, group by group, so the text appears to
    // lie on the dialog's face.
    QPalette listColours = lb->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        listColours.setColor(group, QPalette::Base, listColours.color(group, QPalette::Window));
    lb->setPalette(listColours);
    for (const char* line : Lines)
        lb->addItem(QString::fromUtf8(line));

    setTabOrder(Okbtn, btncopy);
    setTabOrder(btncopy, lb);
    Okbtn->setFocus();

    connect(Okbtn, &QPushButton::clicked, this, &Tfabout::OkbtnClick);
    connect(btncopy, &QPushButton::clicked, this, &Tfabout::btncopyClick);
}

// A selectable label carries a whole text editing engine; it is made when
// the address is first on the screen, not while the program starts.
// The address label sizes itself to its text, which needs the face's
// metrics: measured once the window is first on its way to the screen.
void Tfabout::showEvent(QShowEvent* event) {
    platform::TForm::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored,
    // and need no new set-up.
    if (!event->spontaneous()) FormShow();
}

void Tfabout::FormPrepare() {
    // Changes the size only; the label stays at x = 221, with 206 pixels before the copy button at
    // 427.
    url->adjustSize();
}

void Tfabout::FormShow() {
    // Runs on every show the program itself causes; setting the same flags again has no effect.
    url->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void Tfabout::btncopyClick() {
    // Copies the whole address, whatever part of it is selected.
    QApplication::clipboard()->setText(url->text());
}

void Tfabout::OkbtnClick() {
    close();
}
