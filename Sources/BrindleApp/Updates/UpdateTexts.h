#pragma once

#include "BrindleApp/Updates/FetchFailure.h"
#include "BrindleApp/Updates/UpdateFailure.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QString>

// What the update check and the automatic update tell the user, in the interface language.
namespace UpdateTexts {
// The settings line under "检查更新"; a build without a signing key says it never updates.
QString updateLine(bool hasSigningKey, AppLanguage language);
QString gotIt(AppLanguage language);
QString downloading(AppLanguage language);
QString checking(AppLanguage language);
QString couldNotCheck(AppLanguage language);
QString invalidVersion(AppLanguage language);
QString upToDate(AppLanguage language);
QString checkFailed(AppLanguage language);
// One sentence: why the release check failed. The English one is also what the update log records.
QString checkFailureReason(const FetchFailure &failure, AppLanguage language);

QString available(const QString &version, AppLanguage language);
QString updateNow(AppLanguage language);
QString viewUpdate(AppLanguage language);
QString later(AppLanguage language);
QString automaticUpdateFailed(AppLanguage language);
// The failure alert's text: nothing changed, what to do, and then, apart, why it failed; only why,
// when the new version is in place after all. `detail`, what root said, follows the reason of a
// status that names no known refusal.
QString automaticUpdateFailedDetail(UpdateFailure failure, AppLanguage language, const QString &detail = {});
// One sentence: why it failed. The English one is also what the update log records.
QString failureReason(UpdateFailure failure, AppLanguage language);
QString openDownloadPage(AppLanguage language);
QString pageNotOpened(AppLanguage language);
} // namespace UpdateTexts
