/*
 * Maps a plan type string to a display name and a badge through one table. Both public functions
 * share find, so they agree on which inputs are known.
 */
#include "BrindleCore/Quota/PlanInfo.h"

namespace PlanInfo {

namespace {
struct Plan {
    const char16_t *type;
    const char16_t *name;
    const char16_t *badge;
};
// Keys must be lowercase without spaces, because find compares a trimmed, lowercased input against
// them by exact equality.
constexpr Plan plans[] = {
    {u"prolite", u"Pro", u"Pro 5X"},
    {u"pro", u"Pro", u"Pro 20X"},
    {u"plus", u"Plus", u"Plus"},
    {u"free", u"Free", u"Free"},
    {u"team", u"Team", u"Team"},
    {u"business", u"Business", u"Business"},
    {u"enterprise", u"Enterprise", u"Enterprise"},
};

const Plan *find(const std::optional<QString> &planType) {
    if (!planType) return nullptr;
    // For example, " Pro " becomes "pro" and yields "Pro" and "Pro 20X"; an absent type or
    // unlisted key yields none.
    const QString key = planType->trimmed().toLower();
    for (const Plan &plan : plans)
        if (key == QStringView(plan.type)) return &plan;
    return nullptr;
}
} // namespace

std::optional<QString> normalizedName(const std::optional<QString> &planType) {
    const Plan *plan = find(planType);
    if (!plan) return std::nullopt;
    return QString::fromUtf16(plan->name);
}

std::optional<QString> normalizedBadgeName(const std::optional<QString> &planType) {
    const Plan *plan = find(planType);
    if (!plan) return std::nullopt;
    return QString::fromUtf16(plan->badge);
}

} // namespace PlanInfo
