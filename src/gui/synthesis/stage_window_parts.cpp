/*
 * Creates two widget groups for a stage window. The first is a hidden row with a prompt, a gain
 * box preset to "1" and a Submit button. The second is a separate Equations window filled by one
 * picture area. Each function returns a struct of raw pointers whose widgets belong to the given
 * parent through Qt's parent chain. The caller connects the signals, sets the picture's painter
 * and shows the widgets.
 */
#include "gui/synthesis/stage_window_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/widgets/picture_area.h"

namespace quarnel::gui {

GainEntry makeGainEntry(QWidget* parent) {
    GainEntry entry;
    entry.row = new QWidget(parent);
    entry.row->setObjectName("GainEntry");
    auto* gainRow = new QHBoxLayout(entry.row);
    // Zero margins let the row line up with whatever layout the caller places it in.
    gainRow->setContentsMargins(0, 0, 0, 0);
    auto* gainLabel = new QLabel("Enter New Gain for This Stage", entry.row);
    gainLabel->setObjectName("GainLabel");
    entry.text = new QLineEdit("1", entry.row);
    entry.text->setObjectName("GainText");
    entry.text->setMaximumWidth(120);
    entry.submit = new QPushButton("Submit", entry.row);
    entry.submit->setObjectName("Submit");
    gainRow->addWidget(gainLabel);
    gainRow->addWidget(entry.text);
    gainRow->addWidget(entry.submit);
    gainRow->addStretch();
    entry.row->hide();
    return entry;
}

EquationWindow makeEquationWindow(QWidget* parent) {
    EquationWindow made;
    // With the Qt::Window flag the widget is a top-level window even though it has a parent, and
    // it is still deleted together with that parent.
    made.window = new QWidget(parent, Qt::Window);
    made.window->setObjectName("Equations");
    made.window->setWindowTitle("Equations");
    made.window->resize(720, 270);
    auto* layout = new QVBoxLayout(made.window);
    layout->setContentsMargins(0, 0, 0, 0);
    made.picture = new PictureArea(made.window);
    made.picture->setObjectName("EquationPicture");
    layout->addWidget(made.picture);
    return made;
}

}  // namespace quarnel::gui
