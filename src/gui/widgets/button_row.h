// The command buttons of the windows: a push button with its caption and objectName, placed
// in a row (or column) and wired to what it does.
#pragma once

#include <QString>
#include <functional>

class QLayout;
class QPushButton;
class QWidget;

namespace quarnel::gui {

// A button on `parent` showing `text` (with its "&" shortcut), named `objectName`, appended to
// `row` (any layout); `onClick` (when given) runs on every click, for as long as `parent` lives.
QPushButton* addButton(QWidget* parent, QLayout* row, const QString& text, const char* objectName,
                       std::function<void()> onClick = {});

}  // namespace quarnel::gui
