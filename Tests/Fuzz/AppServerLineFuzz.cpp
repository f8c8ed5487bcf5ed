// One line of the Codex app-server's standard output, as the rate-limit client handles it: the
// reply's id and error text, then the snapshot and the reset detection every reading goes through.
#include "BrindleCore/Foundation/LooseJson.h"
#include "BrindleCore/Quota/AccountRateLimitsParser.h"
#include "FuzzSupport.h"
#include "QuotaChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray line(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto reply = LooseJson::parseObject(line)) {
        (void)LooseJson::number(*reply, u"id");
        if (const auto error = LooseJson::object(*reply, u"error")) (void)LooseJson::string(*error, u"message");
    }
    if (const auto snapshot = AccountRateLimitsParser::snapshot(line, Fuzz::now)) Fuzz::checkSnapshot(*snapshot);
    return 0;
}
