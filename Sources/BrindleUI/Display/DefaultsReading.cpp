/*
 * Reads a stored setting of any type as a switch's boolean, parsing text by hand.
 */
#include "BrindleUI/Display/DefaultsReading.h"

namespace DefaultsReading {

namespace {
// For example, " -007" skips the blanks, the sign and the zeros and reads '7', which is true; "-0"
// or "000" runs off the end and reads false.
bool textReadsTrue(const QString &text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) ++i;
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    if (i >= text.size()) return false;
    const QChar first = text.at(i);
    return first == u'Y' || first == u'y' || first == u'T' || first == u't' || (first >= u'1' && first <= u'9');
}
} // namespace

bool boolean(const SettingsValue &stored) {
    if (const bool *flag = std::get_if<bool>(&stored)) return *flag;
    if (const qint64 *integer = std::get_if<qint64>(&stored)) return *integer != 0;
    if (const double *number = std::get_if<double>(&stored)) return *number != 0.0;
    if (const QString *text = std::get_if<QString>(&stored)) return textReadsTrue(*text);
    // Any other kind of stored value, such as data, reads false.
    return false;
}

} // namespace DefaultsReading
