/*
 * Tests the two languages' raw values and locale names, the choice of a language from a list of
 * preferred tags, and how current() follows the locale environment variables, checked in child
 * processes.
 */
#include "BrindleCore/Text/AppLanguage.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

TEST(AppLanguageTests, RawValuesAndLocales) {
    EXPECT_EQ(AppLanguages::toRawValue(AppLanguage::simplifiedChinese), u"zh-Hans");
    EXPECT_EQ(AppLanguages::toRawValue(AppLanguage::english), u"en");
    EXPECT_EQ(AppLanguages::fromRawValue(u"zh-Hans"_qs), AppLanguage::simplifiedChinese);
    EXPECT_EQ(AppLanguages::fromRawValue(u"en"_qs), AppLanguage::english);
    // Raw values match case-sensitively, and a bare zh is not accepted.
    EXPECT_EQ(AppLanguages::fromRawValue(u"EN"_qs), std::nullopt);
    EXPECT_EQ(AppLanguages::fromRawValue(u"zh"_qs), std::nullopt);
    EXPECT_EQ(AppLanguages::locale(AppLanguage::simplifiedChinese), u"zh_Hans_CN");
    EXPECT_EQ(AppLanguages::locale(AppLanguage::english), u"en_US_POSIX");
    EXPECT_EQ(AppLanguages::allCases[0], AppLanguage::simplifiedChinese);
    // simplifiedChinese comes first in allCases, and english has the underlying value 1.
    EXPECT_EQ(static_cast<quint8>(AppLanguage::english), 1);
}

TEST(AppLanguageTests, FirstChineseOrEnglishTagDecides) {
    struct Case {
        QStringList tags;
        AppLanguage expected;
    };
    // Tags are read in order and the first Chinese or English one wins. Any zh tag, traditional
    // zh-Hant-TW and zh-HK included, gives simplified Chinese, and case and underscores do not
    // matter. A list with neither language, or no tags at all, falls back to English.
    const Case cases[] = {
        {{u"de-DE"_qs, u"zh-Hant-TW"_qs, u"en"_qs}, AppLanguage::simplifiedChinese},
        {{u"ja-JP"_qs, u"zh-Hans-CN"_qs}, AppLanguage::simplifiedChinese},
        {{u"zh-HK"_qs}, AppLanguage::simplifiedChinese},
        {{u"ZH_cn"_qs}, AppLanguage::simplifiedChinese},
        {{u"en-GB"_qs, u"zh-Hans"_qs}, AppLanguage::english},
        {{u"EN-us"_qs}, AppLanguage::english},
        {{u"fr"_qs}, AppLanguage::english},
        {{u"fr-FR"_qs, u"de"_qs}, AppLanguage::english},
        {{}, AppLanguage::english},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tags.join(u',').toStdString());
        EXPECT_EQ(AppLanguages::preferred(c.tags), c.expected);
    }
}

// Qt reads the locale variables once per process, so each case runs this test again in a child
// with its own environment; the child only checks `current()` against what the parent expects.
TEST(AppLanguageTests, CurrentFollowsTheSystemLocaleVariables) {
    const QString expectedVariable = QStringLiteral("BRINDLE_EXPECTED_APP_LANGUAGE");
    // A child has the expected value set, so it only compares current() against it and returns
    // before starting any children of its own.
    if (qEnvironmentVariableIsSet(qPrintable(expectedVariable))) {
        EXPECT_EQ(AppLanguages::toRawValue(AppLanguages::current()),
                  qEnvironmentVariable(qPrintable(expectedVariable)));
        return;
    }

    struct Case {
        QList<std::pair<QString, QString>> variables;
        const char *expected;
    };
    // The rows show precedence. LANGUAGE is walked entry by entry ahead of LANG, LC_ALL beats
    // LC_MESSAGES and LANG, and LC_MESSAGES beats LANG. With none of them set the result is
    // English.
    const Case cases[] = {
        {{{u"LANGUAGE"_qs, u"de_DE:zh_TW:en"_qs}, {u"LANG"_qs, u"en_US.UTF-8"_qs}}, "zh-Hans"},
        {{{u"LANGUAGE"_qs, u"fr_FR:en_GB"_qs}, {u"LANG"_qs, u"zh_CN.UTF-8"_qs}}, "en"},
        {{{u"LC_ALL"_qs, u"zh_CN.UTF-8"_qs}, {u"LANG"_qs, u"en_US.UTF-8"_qs}}, "zh-Hans"},
        {{{u"LC_ALL"_qs, u"en_US.UTF-8"_qs}, {u"LC_MESSAGES"_qs, u"zh_CN.UTF-8"_qs}}, "en"},
        {{{u"LC_MESSAGES"_qs, u"zh_TW.UTF-8"_qs}, {u"LANG"_qs, u"en_US.UTF-8"_qs}}, "zh-Hans"},
        {{{u"LANG"_qs, u"zh_CN.UTF-8"_qs}}, "zh-Hans"},
        {{{u"LANG"_qs, u"fr_FR.UTF-8"_qs}}, "en"},
        {{}, "en"},
    };
    // The children start together: one after another, eight starts of this sanitized program
    // outlast the test's time limit on a loaded machine.
    std::vector<std::unique_ptr<QProcess>> children;
    std::vector<std::string> traces;
    for (const Case &c : cases) {
        // All four locale variables are removed first, so the parent's own locale cannot leak into
        // a case that leaves one of them unset.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            environment.remove(QString::fromLatin1(name));
        QString trace;
        for (const auto &[name, value] : c.variables) {
            environment.insert(name, value);
            trace += name + u'=' + value + u' ';
        }
        // The child reads this variable to learn which raw value current() must give.
        environment.insert(expectedVariable, QString::fromLatin1(c.expected));

        auto child = std::make_unique<QProcess>();
        child->setProcessEnvironment(environment);
        // Merged channels let readAll below show the child's whole gtest output, errors included,
        // when it fails.
        child->setProcessChannelMode(QProcess::MergedChannels);
        // The filter makes the child run only this test, which then takes the early-return branch
        // above.
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=AppLanguageTests.CurrentFollowsTheSystemLocaleVariables")});
        children.push_back(std::move(child));
        traces.push_back(trace.toStdString());
    }
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(traces[i]);
        QProcess &child = *children[i];
        // Waits up to 100 seconds per child; all of them were started before the first wait.
        ASSERT_TRUE(child.waitForFinished(100000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        // A failed EXPECT inside the child surfaces here as a nonzero exit code.
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    }
}
