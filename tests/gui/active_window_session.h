// An active synthesis window of one topology on a fresh working folder, optionally holding a
// design, with the messages it would show recorded: the fixture of the active window tests.
#pragma once

#include <QPushButton>
#include <QStringList>

#include "core/design/design.h"
#include "core/workfiles/design_file.h"
#include "gui/synthesis/active/active_synthesis_window.h"
#include "support/temp_folder.h"
#include "support/widget_helpers.h"

namespace quarnel::test {

template <typename Designer, typename Pictures>
struct ActiveWindowSession {
    explicit ActiveWindowSession(const core::design::Design* design = nullptr)
        : folder(temp.path()), window(designer, pictures, folder) {
        folder.ensureExists();
        if (design) core::workfiles::writeDesignFile(folder, *design);
        window.dialogs.showMessage = [this](const QString& text) { messages << text; };
    }
    template <typename T = QPushButton>
    T* child(const char* name) {
        return ::child<T>(window, name);
    }
    void click(const char* name) { child<QPushButton>(name)->click(); }

    TempFolder temp;
    core::workfiles::WorkFolder folder;
    Designer designer;
    Pictures pictures;
    gui::ActiveSynthesisWindow window;
    QStringList messages;
};

}  // namespace quarnel::test
