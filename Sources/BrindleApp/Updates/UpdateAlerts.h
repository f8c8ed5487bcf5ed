#pragma once

#include <QString>
#include <QStringList>

// The modal alerts of the update flow, behind a seam so tests can answer them.
class UpdateAlerts {
public:
    enum class Style { informational, warning };
    virtual ~UpdateAlerts() = default;
    // Shows the alert and returns the index of the button the user picked.
    virtual int ask(Style style, const QString &message, const QString &informativeText,
                    const QStringList &buttons) = 0;
};

// QMessageBox, with each button's title as its hover help.
class MessageBoxUpdateAlerts final : public UpdateAlerts {
public:
    int ask(Style style, const QString &message, const QString &informativeText, const QStringList &buttons) override;
};
