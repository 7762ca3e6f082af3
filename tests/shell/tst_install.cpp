// Installs the build into a scratch DESTDIR, as a packager does, and checks
// the tree a desktop reads: the program, its desktop entry, its AppStream
// metainfo, its icons and its manual page, and the freedesktop validators'
// verdict on the installed files.
#include "platform/widgets/artwork.h"
#include "shell/artwork.h"

#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

struct Result {
    int exitCode = -1;
    QString out; // stdout and stderr together
};

Result run(const QString& program, const QStringList& arguments,
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    Result r;
    if (!p.waitForStarted()) {
        r.out = program + " did not start: " + p.errorString();
        return r;
    }
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        r.out = program + " did not end";
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromLocal8Bit(p.readAll());
    return r;
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installedFiles();
    void desktopEntry();
    void metainfo();
    void validators_data();
    void validators();
    void icons();
    void manualPage();
    void programRuns();

private:
    QString root_;   // the DESTDIR
    QString prefix_; // root_ + "/usr"
};

void TestInstall::initTestCase() {
    root_ = QStringLiteral(BRIMZEL_BUILD_DIR "/install-check");
    QVERIFY(QDir(root_).removeRecursively());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DESTDIR", root_);
    const Result r = run(QStringLiteral(BRIMZEL_CMAKE),
                         {"--install", BRIMZEL_BUILD_DIR, "--prefix", "/usr"}, env);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out));
    prefix_ = root_ + "/usr";
}

// Exactly these, so a stray library, test or header shows up too.
void TestInstall::installedFiles() {
    QStringList want = {
        "games/brimzel",
        "share/applications/org.example.brimzel.desktop",
        "share/metainfo/org.example.brimzel.metainfo.xml",
        "share/man/man6/brimzel.6.gz",
        "share/doc/brimzel/copyright",
        "share/doc/brimzel/changelog.gz",
    };
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        want << QString("share/icons/hicolor/%1x%1/apps/org.example.brimzel.png").arg(size);
    QStringList found;
    QDirIterator it(prefix_, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(prefix_).relativeFilePath(it.next());
    want.sort();
    found.sort();
    QCOMPARE(found, want);
    QVERIFY(QFileInfo(prefix_ + "/games/brimzel").isExecutable());
}

void TestInstall::desktopEntry() {
    // The keys of the [Desktop Entry] group, as a desktop reads them.
    QFile file(prefix_ + "/share/applications/org.example.brimzel.desktop");
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QHash<QString, QString> entry;
    QString group;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith('['))
            group = line;
        else if (group == "[Desktop Entry]" && line.contains('='))
            entry.insert(line.section('=', 0, 0).trimmed(), line.section('=', 1).trimmed());
    }
    QCOMPARE(entry.value("Type"), QString("Application"));
    QCOMPARE(entry.value("Name"), QString("BRIMZEL"));
    // The command is the installed program, found on PATH by its name.
    QCOMPARE(entry.value("Exec"), QString("brimzel"));
    QVERIFY(QFileInfo::exists(prefix_ + "/games/" + entry.value("Exec")));
    // The icon is the theme name the program gives Qt as its desktop file
    // name, so the taskbar shows it for the running windows.
    QCOMPARE(entry.value("Icon"), QString::fromLatin1(ApplicationId));
    QCOMPARE(entry.value("StartupWMClass"), QString("brimzel"));
    QVERIFY(entry.value("Categories").split(';').contains("LogicGame"));
}

void TestInstall::metainfo() {
    QFile file(prefix_ + "/share/metainfo/org.example.brimzel.metainfo.xml");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    for (const QString& want :
         {QString("<id>org.example.brimzel</id>"),
          QString("<launchable type=\"desktop-id\">org.example.brimzel.desktop</launchable>"),
          QString("<binary>brimzel</binary>"),
          QString("<url type=\"homepage\">https://brimzel.example.org/</url>"),
          QString("<release version=\"1.0.0\" ")})
        QVERIFY2(xml.contains(want), qPrintable(want));
    // Each screenshot named is one committed with the sources.
    static const QRegularExpression image(
        R"(<image>https://brimzel\.example\.org/screenshots/([^<]+)</image>)");
    int shots = 0;
    for (auto m = image.globalMatch(xml); m.hasNext(); ++shots) {
        const QString name = m.next().captured(1);
        QVERIFY2(!QImage(QStringLiteral(BRIMZEL_SOURCE_DIR "/data/screenshots/") + name).isNull(),
                 qPrintable(name));
    }
    QCOMPARE(shots, 5);
}

void TestInstall::validators_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("desktop-file-validate")
        << "desktop-file-validate" << QStringList{"share/applications/org.example.brimzel.desktop"};
    QTest::newRow("appstreamcli") << "appstreamcli"
                                  << QStringList{"validate", "--no-net",
                                                 "share/metainfo/org.example.brimzel.metainfo.xml"};
}

// Passes, with no error and no warning. appstreamcli's notes ("I:") may
// stay: this version does not know the <developer> element yet, which
// newer ones ask for.
void TestInstall::validators() {
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    const QString path = QStandardPaths::findExecutable(tool);
    QVERIFY2(!path.isEmpty(), qPrintable(tool + " is not installed (make deps installs it)"));
    for (QString& a : arguments)
        if (!a.startsWith("-") && a.contains('/')) a = prefix_ + "/" + a;
    const Result r = run(path, arguments);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out));
    static const QRegularExpression complaint(R"((^|\n)(E|W): |error|warning)",
                                              QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!complaint.match(r.out).hasMatch(), qPrintable(r.out));
}

// Every size the program draws, each the program's own picture.
void TestInstall::icons() {
    for (int size : platform::IconSizes()) {
        const QString path = QString("%1/share/icons/hicolor/%2x%2/apps/org.example.brimzel.png")
                                 .arg(prefix_)
                                 .arg(size);
        const QImage installed = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(installed.size(), QSize(size, size));
        QVERIFY2(installed == AppIconImage(size), qPrintable(path));
    }
}

void TestInstall::manualPage() {
    const Result text = run("gzip", {"-dc", prefix_ + "/share/man/man6/brimzel.6.gz"});
    QCOMPARE(text.exitCode, 0);
    QVERIFY(text.out.startsWith(".TH BRIMZEL 6 "));
    for (const char* section :
         {"\n.SH NAME\nbrimzel \\- ", "\n.SH OPTIONS\n", "\\-\\-version", "\n.SS Quirlo\n",
          "\n.SS WENDLO\n", "\n.SS Magic cube\n", "\n.SH CONTROLS\n"})
        QVERIFY2(text.out.contains(QLatin1String(section)), section);
    // groff's own warnings about the page, as lintian runs it.
    const QString groff = QStandardPaths::findExecutable("groff");
    QVERIFY2(!groff.isEmpty(), "groff is not installed");
    QTemporaryFile page;
    QVERIFY(page.open());
    page.write(text.out.toUtf8());
    page.flush();
    const Result check = run(groff, {"-man", "-ww", "-z", page.fileName()});
    QCOMPARE(check.exitCode, 0);
    QCOMPARE(check.out, QString());
}

// The installed program answers on a bare console.
void TestInstall::programRuns() {
    QProcessEnvironment env;
    env.insert("PATH", prefix_ + "/games");
    const Result r = run(prefix_ + "/games/brimzel", {"--version"}, env);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QString("brimzel 1.0.0\n"));
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
