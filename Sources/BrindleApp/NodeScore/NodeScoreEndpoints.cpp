/*
 * Fills the endpoint set from bases fixed at build time, or points every service at one base.
 */
#include "BrindleApp/NodeScore/NodeScoreEndpoints.h"

#include "BuildSettings.h"

NodeScoreEndpoints NodeScoreEndpoints::standard() {
    return NodeScoreEndpoints{
        QString::fromUtf8(BuildSettings::nodeTraceBase),    QString::fromUtf8(BuildSettings::nodeSpeedBase),
        QString::fromUtf8(BuildSettings::nodeOpenAIBase),   QString::fromUtf8(BuildSettings::nodeAnthropicBase),
        QString::fromUtf8(BuildSettings::nodeRegistryBase), QString::fromUtf8(BuildSettings::nodeIPInfoBase),
        QString::fromUtf8(BuildSettings::nodeIPQueryBase),
    };
}

NodeScoreEndpoints NodeScoreEndpoints::allAt(const QString &base) {
    // The same base goes into all seven fields, so the URL helpers differ only in their fixed
    // paths.
    return NodeScoreEndpoints{base, base, base, base, base, base, base};
}
