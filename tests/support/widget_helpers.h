// Small helpers shared by the window tests.
#pragma once

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The child widget of the given objectName; the test stops when there is none.
template <typename T>
T* child(QWidget& w, const char* name) {
    auto* found = w.findChild<T*>(name);
    if (!found) qFatal("no child %s", name);
    return found;
}

// A whole file as bytes; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The width in pixels of the longest line of a text box's text, in the box's font.
inline int longestLineWidth(const QPlainTextEdit& box) {
    const QFontMetrics metrics(box.font());
    int longest = 0;
    for (const QString& line : box.toPlainText().split('\n'))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    return longest;
}
