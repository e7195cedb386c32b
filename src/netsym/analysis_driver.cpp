/*
 * Drives one netsym run. runNetsym writes the banner, and readCards feeds each input line to
 * readCard, choosing each prompt by the status of the line before. analyse then prepares the
 * network and writes every numerator and denominator term as it is enumerated, followed by the
 * coefficient table, the optional frequency-response table and the timing line. A FatalError from
 * card reading or network preparation, and the local OutputFailed from a failed write, both unwind
 * to runNetsym, which turns them into exit statuses. The final flush decides whether the report
 * counts as written in full.
 */
#include "netsym/analysis_driver.h"

#include <chrono>
#include <string>

#include "netsym/card_reader.h"
#include "netsym/fatal_error.h"
#include "netsym/report.h"
#include "netsym/transfer_function.h"

namespace quarnel::netsym {

Network readCards(std::istream& in, std::ostream& out) {
    Network network;
    CardStatus status = CardStatus::Accepted;
    std::string line, refusal;
    for (;;) {
        // The prompt reflects the status of the line just read, so the first one is the accepted
        // prompt.
        out << (status == CardStatus::Rejected ? kPromptRejected : kPromptAccepted);
        if (!std::getline(in, line)) break;  // the input ended without an END card
        // Drops the CR of a CR LF line so that readCard gets the line without its terminator.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        status = readCard(network, line, &refusal);
        // The reason stands on a line of its own, apart from the run of prompts.
        if (!refusal.empty()) out << "\n" << refusal << "\n";
        if (status == CardStatus::End) break;
    }
    return network;
}

namespace {

// The report cannot be written (a full disk, a closed pipe): carrying on would only spend
// the enumeration on text that is lost.
struct OutputFailed {};

void analyse(Network& network, std::ostream& out) {
    finishNetwork(network);

    CoefficientTable table;
    std::string line;
    const auto writeTerm = [&](const Term& term) {
        line.clear();
        appendTermText(line, term, network.elements);
        if (!out.write(line.data(), static_cast<std::streamsize>(line.size())))
            throw OutputFailed{};
    };
    const auto start = std::chrono::steady_clock::now();
    out << "\nNumerator:\n";
    // writeTerm is handed to the enumeration, so each term is written as soon as it is found; a
    // failed write throws OutputFailed from inside and ends the enumeration at once.
    table.numeratorTerms = accumulateTerms(network, numeratorReduction(network), table.numerator,
                                           table.order, writeTerm);
    out << "Number of terms = " << table.numeratorTerms << "\n\n";
    out << "Denominator:\n";
    table.denominatorTerms = accumulateTerms(network, denominatorReduction(network),
                                             table.denominator, table.order, writeTerm);
    out << "Number of terms = " << table.denominatorTerms << "\n\n";
    // The timing covers only the two enumerations, including the writing of their terms, not the
    // card reading or the coefficient table.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    out << coefficientText(table);

    const Sweep& sweep = network.sweep;
    // The card reader accepts fend == fstart, and such a sweep prints no table.
    if (sweep.fend > sweep.fstart) {
        out << "Frequency Response:\n";
        out << "Frequency       Gain(dB)     Phase\n";
        // Both spans hold order + 1 coefficients, so evaluatePolynomial uses the same power above
        // |omega| = 1 and the common scale cancels in the ratio.
        const std::span<const double> a(table.numerator.data(), table.order + 1);
        const std::span<const double> b(table.denominator.data(), table.order + 1);
        forEachSweepFrequency(sweep, [&](double f) {
            if (!(out << responseLine(responseAt(a, b, f)))) throw OutputFailed{};
        });
        out << "\n";
    }
    if (network.timing) out << timingLine(elapsed.count());
}

}  // namespace

int runNetsym(std::istream& in, std::ostream& out, std::ostream& err) {
    int status = 0;
    try {
        out << bannerText();
        Network network = readCards(in, out);
        // bad() tells a read failure apart from a plain end of input, which only ends the cards.
        if (in.bad()) {
            err << "netsym: cannot read the cards from standard input\n";
            return kStatusInputOutput;
        }
        analyse(network, out);
    } catch (const FatalError& error) {
        out << "Fatal error: " << error.what() << "\n";
        status = kStatusFatal;
    } catch (const OutputFailed&) {
        // reported below
    }
    // Also reached after FatalError and OutputFailed. A write that failed earlier leaves the
    // stream failed, so this test catches it, and the input/output status then replaces the fatal
    // status.
    if (!out.flush()) {
        err << "netsym: the report could not be written in full\n";
        return kStatusInputOutput;
    }
    return status;
}

}  // namespace quarnel::netsym
