// The Transform Window (`twindow`, caption "Transform Window"): for the section chosen in a
// passive synthesis window it shows the transform that applies to that section kind, takes
// the factor K and implements or reverses the transform. The state and the rules live in
// core's TransformWindow; the synthesis window that opens it is the TransformHost, so every
// caller plugs in through its own TransformCaller.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "core/app/transform_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarnel::gui {

class PictureArea;

class Twindow : public QWidget {
    Q_OBJECT
  public:
    // `host` is the model of the synthesis window that opens this one; it must outlive it.
    explicit Twindow(core::app::TransformHost& host, QWidget* parent = nullptr);
    ~Twindow() override;

    // The caller's "Show Transforms for Section": opens the window for the section in the
    // caller's section box. False (nothing shown) when that section is outside 1..40.
    bool openForSection();

    // "Implement Transform" / "Reverse Transform" with the K box as typed. A bad K shows
    // "Error in K value" and leaves the design unchanged; otherwise the window hides and,
    // when the transform flag changed, the caller's synthesis runs again (rerunDone()).
    void implement();
    // "Show Associated Transform", "Example 1".."Example 3" (which = 1..3), "Remove Example".
    void showAssociated();
    void showExample(int which);
    void removeExample();

    core::app::TransformWindow& model() { return model_; }
    const core::app::TransformWindow& model() const { return model_; }

    // A single-button message box; replaceable for tests.
    std::function<void(const QString& text)> showMessage;

  signals:
    // The caller's synthesis ran again after a transform was implemented or reversed.
    void rerunDone();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // Passes every call on to the caller and notes when its synthesis ran again.
    class HostRelay : public core::app::TransformHost {
      public:
        explicit HostRelay(TransformHost& host) : host_(host) {}
        core::app::TransformCaller caller() const override { return host_.caller(); }
        std::string sectionBox() const override { return host_.sectionBox(); }
        int sectionCode(int section) const override { return host_.sectionCode(section); }
        DesignFacts designFacts() const override { return host_.designFacts(); }
        void transformWindowOpened(int section) override { host_.transformWindowOpened(section); }
        void rerun(int alt, const std::string& kBox) override {
            host_.rerun(alt, kBox);
            reran = true;
        }
        bool reran = false;

      private:
        TransformHost& host_;
    };

    void buildUi();
    void showView();

    HostRelay relay_;
    core::app::TransformWindow model_;

    QLabel* caption_ = nullptr;
    std::array<PictureArea*, 10> pictures_{};  // index 1..9
    QLabel* kLabel_ = nullptr;
    QLineEdit* kBox_ = nullptr;
    QPushButton* implement_ = nullptr;
    QPushButton* showAssociated_ = nullptr;
    QPushButton* removeExample_ = nullptr;
};

}  // namespace quarnel::gui
