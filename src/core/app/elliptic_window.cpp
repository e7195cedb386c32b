/*
 * Chooses and drives the elliptic ladder of the design's parity, and the permutation window that
 * can follow it. The parity is fixed when the window is built, and the caption and the transform
 * caller follow from it. A run's state is kept only when it succeeds.
 */
#include "core/app/elliptic_window.h"

namespace quarnel::core::app {

EllipticParity ellipticParity(Band band, int order) {
    // Two-edge bands halve the order by integer division. Bandpass order 6 gives prototype 3,
    // which is Odd; bandpass order 7 also gives 3. Lowpass order 6 stays 6, which is Even.
    const int prototypeOrder = hasTwoEdges(band) ? order / 2 : order;
    return prototypeOrder % 2 == 1 ? EllipticParity::Odd : EllipticParity::Even;
}

EllipticWindow::EllipticWindow(workfiles::WorkFolder folder, workfiles::UnitSettings units,
                               synthesis::passive::EllipticInput input)
    : PassiveWindow(std::move(folder), std::move(units)),
      elliptic_(std::move(input)),
      parity_(ellipticParity(elliptic_.design.band, elliptic_.design.order())) {}

const LadderResult& EllipticWindow::run() {
    // Cleared before each run, so handsOnToPermutation and extras describe only the latest run.
    extras_ = {};
    result_ = parity_ == EllipticParity::Odd
                  ? synthesis::passive::runOdd(folder_, elliptic_, units_, state_, extras_)
                  : synthesis::passive::runEven(folder_, elliptic_, units_, state_, extras_);
    // A failed rerun leaves the last good transform state for the next attempt.
    if (!result_.failure) state_ = result_.state;
    return result_;
}

std::string EllipticWindow::caption() const {
    return parity_ == EllipticParity::Odd ? sellipCaption : cellipCaption;
}

TransformCaller EllipticWindow::caller() const {
    return parity_ == EllipticParity::Odd ? TransformCaller::Sellip : TransformCaller::Cellip;
}

TransformHost::DesignFacts EllipticWindow::designFacts() const {
    return {elliptic_.design.dual1, elliptic_.design.band, Family::Elliptic};
}

const LadderResult& AmstutzWindow::run() {
    permutation_ = synthesis::passive::runAmstutz(folder_, input_, units_, state_);
    result_ = permutation_.ladder;
    // A stopped permutation counts as a failure, which also keeps state_ unchanged below.
    if (permutation_.stopped) result_.failure = synthesis::passive::notPassiveMessage;
    if (!result_.failure) state_ = result_.state;
    return result_;
}

}  // namespace quarnel::core::app
