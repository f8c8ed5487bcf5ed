#pragma once

#include "BrindleCore/Text/AppLanguage.h"

#include <QString>

// What the rows' actions tell the user when they cannot do what was asked, and the confirmation
// before clearing, which speaks Chinese only.
namespace RowActionTexts {
QString codexConversationNotOpened(AppLanguage language);
QString claudeTerminalSessionGone(AppLanguage language);
QString claudeSessionNotOpened(AppLanguage language);
QString applicationNotInstalled(const QString &application, AppLanguage language);
// A CLI session held by another process: whether its application could be brought forward.
QString cliSessionOccupied(bool ownerOpened, AppLanguage language);
QString gotIt(AppLanguage language);

QString clearClaudeSessionsTitle();
QString clearClaudeSessionsDetail();
QString clearCompletedTasksTitle();
QString clearCompletedTasksDetail();
QString clearButton();
QString cancelButton();
QString dontAskAgain();
} // namespace RowActionTexts
