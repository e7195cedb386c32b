// The Quarnel workbench.
#include <QApplication>
#include <QCommandLineParser>
#include <QStandardPaths>

#include "gui/app/reqfil.h"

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

    quarnel::gui::Reqfil window{quarnel::core::workfiles::WorkFolder(folder.toStdString())};
    window.startUp();
    window.show();
    return app.exec();
}
