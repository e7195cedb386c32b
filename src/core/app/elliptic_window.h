// The models of the elliptic ladder windows `Sellip` ("Elliptical - Odd Order") and `cellip`
// ("Elliptical - Even Order"): the `Passive` window's section box, transform state and
// "&Continue", over the odd- or even-order elliptic synthesis. A design whose source and load
// texts differ is handed on to the permutation synthesis (`handsOnToPermutation`).
#pragma once

#include <string>

#include "core/app/passive_window.h"
#include "core/synthesis/passive/elliptic_ladder.h"
#include "core/synthesis/passive/permutation_synthesis.h"

namespace quarnel::core::app {

inline constexpr const char* sellipCaption = "Elliptical - Odd Order";
inline constexpr const char* cellipCaption = "Elliptical - Even Order";

// The elliptic ladder of an order's parity: odd (`Sellip`) or even (`cellip`).
enum class EllipticParity { Odd, Even };

// The parity of the prototype of a passive elliptic design of `order` (halved for bandpass
// and bandstop).
EllipticParity ellipticParity(Band band, int order);

class EllipticWindow : public PassiveWindow {
  public:
    EllipticWindow(workfiles::WorkFolder folder, workfiles::UnitSettings units,
                   synthesis::passive::EllipticInput input);

    const LadderResult& run() override;
    std::string caption() const override;
    TransformCaller caller() const override;
    DesignFacts designFacts() const override;

    EllipticParity parity() const { return parity_; }
    // The last run found different source and load texts: the permutation synthesis follows.
    bool handsOnToPermutation() const { return extras_.permutation; }
    const synthesis::passive::EllipticExtras& extras() const { return extras_; }
    const synthesis::passive::EllipticInput& ellipticInput() const { return elliptic_; }

  private:
    synthesis::passive::EllipticInput elliptic_;
    synthesis::passive::EllipticExtras extras_;
    EllipticParity parity_;
};

// The model of `Amstutz` ("Permutation Synthesis"): the permutation synthesis of the normalised
// lowpass function, with the section box and transforms of the ladder windows; its equations
// are those of the `Synthesis` window.
class AmstutzWindow : public PassiveWindow {
  public:
    AmstutzWindow(workfiles::WorkFolder folder, workfiles::UnitSettings units,
                  synthesis::passive::PermutationInput input)
        : PassiveWindow(std::move(folder), std::move(units)), input_(std::move(input)) {}

    // The green "Continue": the synthesis (first run and every rerun). Writes DEFAULT.NET,
    // "uneven.cir" and "files/synthesis.cir".
    const LadderResult& run() override;
    std::string caption() const override { return synthesis::passive::permutationCaption; }
    TransformCaller caller() const override { return TransformCaller::Amstutz; }
    DesignFacts designFacts() const override {
        return {input_.prototype.dual1, input_.prototype.band, Family::Elliptic};
    }

    const synthesis::passive::PermutationResult& permutation() const { return permutation_; }

  private:
    synthesis::passive::PermutationInput input_;
    synthesis::passive::PermutationResult permutation_;
};

}  // namespace quarnel::core::app
