// The node-score history file, loaded from a file under a temporary folder. Whatever loads must
// save and load back to the same records.
#include "BrindleCore/NodeScore/NodeScoreHistoryFile.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString folder = Fuzz::freshScratchFolder();
    // The input becomes the file under "first" and is loaded by the program's own loader. A
    // refused file ends the case without failure, since rejecting bad input is allowed.
    const NodeScoreHistoryFile file(folder + QStringLiteral("/first"));
    Fuzz::writeFile(file.path(), QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const auto records = file.load();
    if (!records) return 0;
    for (const NodeScore &record : records.value())
        Fuzz::require(record.metrics.size() == NodeScore::metricCount, "a record loaded without seven metrics");

    // A second path in the same fresh folder takes the saved copy, so the reload reads only what
    // save wrote.
    const NodeScoreHistoryFile copy(folder + QStringLiteral("/second"));
    Fuzz::require(!copy.save(records.value()).has_value(), "loaded records that cannot be saved");
    auto again = copy.load();
    Fuzz::require(bool(again), "saved records that their own loader refuses");
    QList<NodeScore> reloaded = std::move(again).value();
    Fuzz::require(reloaded.size() == records.value().size(), "a history whose length changes through its file");
    for (qsizetype index = 0; index < reloaded.size(); ++index) {
        // Stored dates may differ by rounding, so each reloaded date is snapped to the loaded one
        // before the whole record is compared with ==.
        Fuzz::snapDate(reloaded[index].date, records.value().at(index).date);
        Fuzz::require(reloaded.at(index) == records.value().at(index), "a record that changes through its file");
    }
    return 0;
}
