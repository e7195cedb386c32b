// The "Group Delay Equalizer" window `gdeq`, opened by the results window's "Equalize Group
// Delay": it asks for the equalizer order and tells the results window what to do; the
// results window computes (core equalizeGroupDelay) and shows the equalized design.
#pragma once

#include <QWidget>

class QLineEdit;
class QLabel;

namespace quarnel::gui {

class Gdeq : public QWidget {
    Q_OBJECT
  public:
    explicit Gdeq(QWidget* parent = nullptr);

    // The order typed (0 when it is not a number).
    int order() const;
    // The report of the last calculation, shown on this window when it opens again.
    void setSolverText(const QString& text);

  signals:
    void calculate(int order);  // "Calculate"
    void removeEqualizer();     // "Remove Equalizer"
    void cancelled();           // "Cancel" or the window closed

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QLineEdit* order_ = nullptr;
    QLabel* solver_ = nullptr;
};

}  // namespace quarnel::gui
