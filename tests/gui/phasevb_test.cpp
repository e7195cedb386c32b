// The "90 Degree Phase Splitter" window: the chosen quantity reaches the design, the result
// buttons follow the calculation and the boxes that invalidate it, the table and network texts
// are shown, and a network file is moved to the name given once.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>

#include "gui/tools/phase/phasea.h"
#include "gui/tools/phase/phaseval.h"
#include "gui/tools/phase/phasevb.h"
#include "support/temp_folder.h"

using quarnel::core::workfiles::WorkFolder;
using quarnel::gui::Phasevb;

class PhasevbTest : public QObject {
    Q_OBJECT
  private slots:
    void designsShowsAndSaves() {
        TempFolder temp;
        WorkFolder folder(temp.path());
        folder.ensureExists();
        Phasevb window(folder);
        QStringList messages;
        window.dialogs.showMessage = [&messages](const QString&, const QString& text) {
            messages << text;
        };
        window.show();
        const auto type = [&window](const char* name, const QString& text) {
            window.findChild<QLineEdit*>(name)->setText(text);
        };
        type("Text1", "6");
        type("Text4", "300");
        type("Text5", "3000");
        auto* values = window.findChild<QPushButton*>("Command4");
        QVERIFY(!values->isVisible());
        window.findChild<QPushButton*>("Command3")->click();
        QVERIFY(messages.isEmpty());
        QVERIFY(values->isVisible());
        QCOMPARE(window.design().n, 6);
        QVERIFY(window.table()->table().startsWith("TOL="));
        window.findChild<QPushButton*>("Command7")->click();
        QVERIFY(window.network()->text().startsWith("TRANSFER FUNCTION FOR B-NETWORK"));
        QVERIFY(!window.isEnabled());
        window.network()->findChild<QPushButton*>("Command2")->click();
        QVERIFY(window.isEnabled());
        if (qEnvironmentVariableIsSet("QUARNEL_SHOTS")) {
            const QString dir = qEnvironmentVariable("QUARNEL_SHOTS");
            window.grab().save(dir + "/phasevb.png");
            window.table()->grab().save(dir + "/phaseval.png");
            window.findChild<QPushButton*>("Command6")->click();
            window.network()->grab().save(dir + "/phasea.png");
            window.network()->findChild<QPushButton*>("Command2")->click();
        }
        const auto target = QString::fromStdString((temp.path() / "files" / "a.tfl").string());
        QVERIFY(window.saveNetwork(true, target));
        QVERIFY(!window.saveNetwork(true, target));  // moved already
        QVERIFY(std::filesystem::exists(temp.path() / "files" / "a.tfl"));

        // Changing F1 invalidates the design's buttons; a refused count is told.
        type("Text4", "200");
        QVERIFY(!values->isVisible());
        type("Text1", "31");
        window.findChild<QPushButton*>("Command3")->click();
        QCOMPARE(messages, QStringList{"Too Many Poles"});
        // The tolerance option reads its own box.
        window.findChild<QRadioButton*>("Option2")->click();
        type("Text2", "0.5");
        QCOMPARE(window.spec().value, 0.5);
    }
};

QTEST_MAIN(PhasevbTest)
#include "phasevb_test.moc"
