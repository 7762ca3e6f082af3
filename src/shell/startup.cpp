#include "shell/startup.h"

#include "platform/system/waylandseat.h"
#include "platform/widgets/style.h"
#include "shell/artwork.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QList>
#include <QPalette>
#include <cstdio>
#include <cstdlib>

namespace startup {

namespace {

const char* const HelpText =
    "Usage: brimzel [options]\n"
    "\n"
    "BRIMZEL: a puzzle collection behind one launcher bar. Quirlo, a picture\n"
    "puzzle; WENDLO, a sliding-letter puzzle; a 3x3x3 magic cube; a stopwatch.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Show this help and exit.\n"
    "  -v, --version  Show the version and exit.\n"
    "\n"
    "Qt's own options (-platform, -display, -style, -reverse, ...) are passed\n"
    "on to Qt. The windows need a display: start BRIMZEL from a desktop\n"
    "session, or without one under Xvfb: xvfb-run brimzel\n";

const char* const HowToRun =
    "start it from a desktop session, or without one under Xvfb: xvfb-run brimzel";

// The flush matters before std::_Exit, which need not write out buffered output.
void print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Qt's options, accepted so that they reach Qt untouched.
QList<QCommandLineOption> qtOptions() {
    QList<QCommandLineOption> options;
    // These options take a value, and the parser has to know it: otherwise the "xcb" of "-platform
    // xcb" would count as a stray argument and be refused.
    for (const char* name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "display", "geometry",
          "qwindowgeometry", "title", "qwindowtitle", "icon", "qwindowicon", "name", "session",
          "style", "stylesheet", "visual", "ncols", "cmap"})
        options << QCommandLineOption(QString::fromLatin1(name), QString(),
                                      QStringLiteral("value"));
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"})
        options << QCommandLineOption(QString::fromLatin1(name));
    for (QCommandLineOption& option : options)
        option.setFlags(QCommandLineOption::HiddenFromHelp);
    return options;
}

// Qt's messages while the application object is built, kept for later.
struct HeldMessage {
    QtMsgType type;
    // A copy, because the pointer in the message context need not outlive the handler call.
    QByteArray category;
    QString text;
};
// Null except while the application object is being built. holdMessage uses it without a test, so
// it is set before the handler goes in and cleared after the handler is out.
QList<HeldMessage>* held = nullptr;
QtMessageHandler previousHandler = nullptr;
Display startingDisplay;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt would abort with a page about plugins; what the player needs
        // is what is missing and how to run the program.
        if (qEnvironmentVariableIsSet("QT_DEBUG_PLUGINS")) {
            for (const HeldMessage& m : *held)
                print(stderr, m.text + QLatin1Char('\n'));
            print(stderr, text + QLatin1Char('\n'));
        }
        print(stderr, DisplayFailed(startingDisplay) + QLatin1Char('\n'));
        // Leaves without running destructors or atexit handlers, which would meet a half-built
        // application object.
        std::_Exit(1);
    }
    held->append({type, QByteArray(context.category), text});
}

// Names the settings in force, with -platform hiding QT_QPA_PLATFORM. A Wayland session that also
// has X gives, for example, "QT_QPA_PLATFORM=xcb;wayland, DISPLAY=:0, WAYLAND_DISPLAY=wayland-0".
QString described(const Display& d) {
    QStringList parts;
    if (!d.platformArgument.isEmpty())
        parts << QStringLiteral("-platform %1").arg(d.platformArgument);
    else if (!d.qpaPlatform.isEmpty())
        parts << QStringLiteral("QT_QPA_PLATFORM=%1").arg(QString::fromLocal8Bit(d.qpaPlatform));
    if (!d.x11.isEmpty()) parts << QStringLiteral("DISPLAY=%1").arg(QString::fromLocal8Bit(d.x11));
    if (!d.wayland.isEmpty())
        parts << QStringLiteral("WAYLAND_DISPLAY=%1").arg(QString::fromLocal8Bit(d.wayland));
    return parts.join(QStringLiteral(", "));
}

} // namespace

// An unset variable and an empty one both read as empty, so the checks on this record treat them
// alike.
Display Display::FromEnvironment() {
    Display d;
    d.qpaPlatform = qgetenv("QT_QPA_PLATFORM");
    d.x11 = qgetenv("DISPLAY");
    d.wayland = qgetenv("WAYLAND_DISPLAY");
    d.sessionType = qgetenv("XDG_SESSION_TYPE");
    return d;
}

// Uses parse(), which only reports, so that messages and exit codes are decided here. Errors are
// handled before --help and --version: "--help --bogus" prints the error and returns 2. The
// display record is written only when the result is -1.
int ReadCommandLine(const QStringList& arguments, Display* display) {
    QCommandLineParser parser;
    // Qt's options are single-dash words (-platform xcb), not bundles of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    parser.addOptions(qtOptions());
    const bool parsed = parser.parse(arguments);
    QString error = parser.errorText();
    // Qt names an unknown option without its dashes; say it as it was typed.
    if (!parsed && !parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().first();
        for (const QString& argument : arguments.mid(1)) {
            // Drops a value joined by "=", so "--foo=3" is compared, and reported, as "--foo".
            const QString typed = argument.section(QLatin1Char('='), 0, 0);
            if (typed.startsWith(QLatin1Char('-')) &&
                QStringView(typed).mid(typed.startsWith(QLatin1String("--")) ? 2 : 1) == name) {
                error = QStringLiteral("Unknown option '%1'.").arg(typed);
                break;
            }
        }
    }
    // Looked at only after a good parse, so that it cannot replace the message about an unknown
    // option.
    if (parsed && !parser.positionalArguments().isEmpty())
        error =
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
    if (!error.isEmpty()) {
        print(
            stderr,
            QStringLiteral("brimzel: %1\nTry 'brimzel --help' for more information.\n").arg(error));
        return 2;
    }
    if (parser.isSet(help)) {
        print(stdout, QString::fromUtf8(HelpText));
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("brimzel %1\n").arg(QLatin1String(BRIMZEL_VERSION)));
        return 0;
    }
    display->platformArgument = parser.value(QStringLiteral("platform"));
    // Overrides DISPLAY only when the option was given; otherwise the value from the environment
    // stands.
    if (parser.isSet(QStringLiteral("display")))
        display->x11 = parser.value(QStringLiteral("display")).toLocal8Bit();
    return -1;
}

QByteArray ChoosePlatform(const Display& d) {
    if (!d.platformArgument.isEmpty() || !d.qpaPlatform.isEmpty()) return {};
    // Qt tries the platforms in a semicolon list from left to right. The session type also catches
    // a Wayland session in which WAYLAND_DISPLAY is not set.
    if (!d.wayland.isEmpty() || d.sessionType == "wayland") return "xcb;wayland";
    return {};
}

QString MissingDisplay(const Display& d) {
    if (!d.platformArgument.isEmpty() || !d.qpaPlatform.isEmpty()) return {};
    if (!d.x11.isEmpty() || !d.wayland.isEmpty()) return {};
    return QStringLiteral("brimzel: no display to open the windows on (DISPLAY is not set); %1")
        .arg(QLatin1String(HowToRun));
}

QString DisplayFailed(const Display& d) {
    const QString what = described(d);
    // All three parts go in through one arg call, so a "%2" inside an environment value is not
    // mistaken for a place marker.
    return QStringLiteral("brimzel: cannot %1%2; %3")
        .arg(d.userPlatform ? QStringLiteral("start the window system")
                            : QStringLiteral("open the display"),
             what.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(what),
             QLatin1String(HowToRun));
}

// Qt's own faces for a desktop without a theme: light grey windows and
// buttons, white fields, black text.
static QPalette LightFaces() {
    const QColor face(239, 239, 239);
    QPalette p(Qt::black, face, face.lighter(150), face.darker(150), face.darker(130), Qt::black,
               Qt::white);
    p.setColor(QPalette::Button, face);
    p.setColor(QPalette::Midlight, face.darker(130).lighter(110));
    p.setColor(QPalette::Shadow, face.darker(150).darker(135));
    p.setColor(QPalette::Highlight, QColor(48, 140, 198));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    p.setColor(QPalette::ToolTipText, Qt::black);
    p.setColor(QPalette::Link, QColor(48, 140, 198));
    p.setColor(QPalette::AlternateBase, QColor(247, 247, 247));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(190, 190, 190));
    p.setColor(QPalette::Disabled, QPalette::Base, face);
    return p;
}

QApplication* CreateApplication(int& argc, char** argv, int* exitCode) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Display display = Display::FromEnvironment();
    const int early = ReadCommandLine(arguments, &display);
    display.userPlatform = !display.platformArgument.isEmpty() || !display.qpaPlatform.isEmpty();
    if (early >= 0) {
        *exitCode = early;
        return nullptr;
    }
    const QString missing = MissingDisplay(display);
    if (!missing.isEmpty()) {
        print(stderr, missing + QLatin1Char('\n'));
        *exitCode = 1;
        return nullptr;
    }
    const QByteArray platform = ChoosePlatform(display);
    if (!platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform);
        display.qpaPlatform = platform;
    }

    // Qt's Wayland input-method support reads the compositor's seat without
    // asking whether there is one: where none is offered (a headless
    // compositor) the first empty text field that draws its cursor ends the
    // program. With no seat there is no keyboard to compose on, so Qt's own
    // composing does instead, unless the user chose an input method.
    const QString chosen = !display.platformArgument.isEmpty()
                               ? display.platformArgument
                               : QString::fromLocal8Bit(display.qpaPlatform);
    if (chosen.contains(QLatin1String("wayland")) && !qEnvironmentVariableIsSet("QT_IM_MODULE") &&
        platform::ProbeWaylandSeat() == platform::WaylandSeat::None)
        qputenv("QT_IM_MODULE", "compose");

    QList<HeldMessage> messages;
    held = &messages;
    startingDisplay = display;
    previousHandler = qInstallMessageHandler(holdMessage);
    auto* app = new QApplication(argc, argv);
    qInstallMessageHandler(previousHandler);
    held = nullptr;
    // Where there is no X display Qt tries X first and then Wayland, and
    // says so; a player has no use for the note, a developer asks for it.
    const bool fellBack = !platform.isEmpty() &&
                          QGuiApplication::platformName().toLatin1() != platform.split(';').first();
    const bool quiet = fellBack && !qEnvironmentVariableIsSet("QT_DEBUG_PLUGINS");
    for (const HeldMessage& m : messages) {
        if (quiet && (m.category == "qt.qpa.plugin" || m.category.startsWith("qt.qpa.xcb")))
            continue;
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        qt_message_output(m.type, context, m.text);
    }

    platform::UseDeferredIconStyle();
    // The windows' fixed text colours (the launcher's blue, About's black)
    // were chosen for a light face; a dark desktop theme would leave them
    // at 1.5 to 1 on its grey. Under such a theme every window gets the
    // light faces Qt shows where the desktop sets no theme; a light theme,
    // or none, is left as it is. Guarded by tst_darktheme_x11.
    if (const QPalette given = QGuiApplication::palette();
        given.color(QPalette::Window).lightness() < given.color(QPalette::WindowText).lightness())
        QApplication::setPalette(LightFaces());
    QApplication::setApplicationName(QStringLiteral("brimzel"));
    QApplication::setApplicationVersion(QStringLiteral(BRIMZEL_VERSION));
    // Lets the desktop match the windows to the installed entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId));
    return app;
}

} // namespace startup
