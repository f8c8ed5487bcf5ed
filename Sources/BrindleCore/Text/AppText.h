#pragma once

#include "BrindleCore/Text/AppLanguage.h"
#include "BrindleCore/Text/LanguagePick.h"
#include "BrindleCore/Text/TaskStatusPresentationText.h"

#include <QSet>
#include <QString>
#include <QStringView>
#include <optional>

// Every text the interface shows, in the language chosen at start; a plain value copied into each
// controller and view that shows text. Every two-way choice tests for English and takes the
// Chinese text otherwise. Numbers go in as plain decimal digits, with no grouping and no locale.
//
// The texts are plain text, never rich text: they carry thread titles, terminal names and
// versions from outside, so every label that shows one sets Qt::PlainText.
struct AppText {
    AppLanguage language = AppLanguage::simplifiedChinese;

    bool isEnglish() const { return language == AppLanguage::english; }
    // A fixed pair of texts: the English one in English, the Chinese one otherwise.
    QString pick(QStringView chinese, QStringView english) const {
        return AppLanguages::pick(language, chinese, english);
    }

    // Texts built from an argument.
    QString foundNewVersion(const QString &version) const;
    QString accessibilityStyle(const QString &text) const;
    QString cliOccupiedCount(qint64 count) const;
    // The terminal's name follows only when one is given.
    QString cliOccupied(qint64 pid, const std::optional<QString> &tty) const;
    QString codexClientRunning(const QString &text) const;
    QString codexClientLastActive(const QString &text) const;
    QString readInputStatus(bool isAuthorized) const;
    QString emitInputStatus(bool isAuthorized) const;
    // Virtual key codes of modifier keys; exactly both keys of one modifier read as that modifier
    // ("Super"). A tap count of 1 is a single tap, any other count a double tap.
    QString modifierTapGestureDisplay(const QSet<quint16> &keyCodes, qint64 tapCount) const;
    QString resetsIn(const QString &text) const;
    QString weeklyReset(const QString &text) const;
    QString runningTaskCount(qint64 count) const;
    QString updatedAt(const QString &text) const;

    TaskStatusPresentationText taskStatusPresentationText() const;

    bool operator==(const AppText &) const = default;

private:
    QString modifierGestureKeyName(quint16 keyCode) const;
};
