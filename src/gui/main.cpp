// The Quarnel workbench.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>

#include <iostream>

#include "core/workfiles/folder_lock.h"
#include "gui/app/reqfil.h"

namespace {

// False on the platforms that draw nowhere a user could see (tests, scripts, no display).
bool showsWindows() {
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal" && platform != "minimalegl" &&
           QGuiApplication::primaryScreen() != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quarnel");
    QApplication::setApplicationVersion("2.1");

    QCommandLineParser parser;
    parser.setApplicationDescription("Filter design workbench");
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption workdir(
        "workdir", "Working folder (default: $QUARNEL_HOME or the per-user data folder).", "DIR");
    parser.addOption(workdir);
    parser.process(app);

    QString folder = parser.value(workdir);
    if (folder.isEmpty()) folder = qEnvironmentVariable("QUARNEL_HOME");
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }

    // One design at a time per working folder: the session holds the folder until it ends.
    QDir().mkpath(folder);
    std::string busy;
    const auto lock = quarnel::core::workfiles::lockWorkFolder(
        folder.toStdString(), quarnel::core::workfiles::folderLockPatience, busy);
    if (!lock) {
        // Told on the standard error always; in a box only where someone can close it (a
        // platform without a display would wait on the box for ever).
        std::cerr << "quarnel: " << busy << std::endl;
        if (showsWindows()) QMessageBox::critical(nullptr, "Quarnel", QString::fromStdString(busy));
        return 1;
    }

    quarnel::gui::Reqfil window{quarnel::core::workfiles::WorkFolder(folder.toStdString())};
    window.startUp();
    window.show();
    return app.exec();
}
