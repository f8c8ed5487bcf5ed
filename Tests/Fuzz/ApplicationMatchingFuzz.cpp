// What leads from outside facts to an application: a mimeapps.list naming the handler of a link
// scheme, a desktop file, an X11 window's WM_CLASS property (instance and class, NUL-separated)
// matched to the desktop files, and a /proc/<pid>/stat record walked up to the process that owns
// a window. The parts come in that order, separated. Answers must name files that exist and
// processes that were read; nothing may run away.
#include "BrindleApp/RowActions/DesktopApplications.h"
#include "BrindleApp/RowActions/ProcessAncestry.h"
#include "FuzzSupport.h"
#include "Platform/Linux/DesktopFileIds.h"
#include "Platform/Workspace/WindowActivator.h"

#include <QFileInfo>

namespace {
// Asked for every process up the tree; owns a window for none, so the whole walk is made.
class CountingActivator final : public WindowActivator {
public:
    bool activateWindowOf(qint64 pid) override {
        Fuzz::require(pid > 1, "a window asked of init or of no process");
        ++asked;
        return false;
    }
    int asked = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QList<QByteArray> parts = Fuzz::parts(data, size, 4);
    const QString root = Fuzz::freshScratchFolder();
    const QString dataHome = root + QStringLiteral("/data");
    const QString configHome = root + QStringLiteral("/config");
    Fuzz::writeFile(configHome + QStringLiteral("/mimeapps.list"), parts.first());
    const QByteArray desktopFile = parts.value(1);
    Fuzz::writeFile(dataHome + QStringLiteral("/applications/handler.desktop"), desktopFile);
    Fuzz::writeFile(dataHome + QStringLiteral("/applications/vendor/other.desktop"), desktopFile);

    const DesktopApplications applications(
        Environment({{QStringLiteral("HOME"), root},
                     {QStringLiteral("XDG_DATA_HOME"), dataHome},
                     {QStringLiteral("XDG_CONFIG_HOME"), configHome},
                     {QStringLiteral("XDG_DATA_DIRS"), root + QStringLiteral("/none")},
                     {QStringLiteral("XDG_CONFIG_DIRS"), root + QStringLiteral("/none")},
                     {QStringLiteral("PATH"), root + QStringLiteral("/bin")}}));
    for (const QString &scheme : {QStringLiteral("codex"), QStringLiteral("claude"), QStringLiteral("https")}) {
        if (const auto handler = applications.schemeHandler(scheme)) {
            Fuzz::require(QFileInfo(*handler).isFile() && handler->endsWith(QStringLiteral(".desktop")),
                          "a scheme handler that is no desktop file");
            Fuzz::require(handler->startsWith(dataHome + QStringLiteral("/applications/")),
                          "a scheme handler outside the application folders");
        }
    }
    if (const auto file = applications.desktopFile(QStringLiteral("handler")))
        Fuzz::require(*file == dataHome + QStringLiteral("/applications/handler.desktop"), "another file for the id");

    const DesktopFileIds ids = DesktopFileIds::scan({dataHome});
    const QList<QByteArray> wmClass = parts.value(2).split('\0');
    const QString instance = QString::fromUtf8(wmClass.value(0));
    const QString windowClass = QString::fromUtf8(wmClass.value(1));
    const QString id = ids.idFor(instance, windowClass);
    if (!instance.isEmpty() || !windowClass.isEmpty()) Fuzz::require(!id.isEmpty(), "a window of no application");
    if (const auto name = ids.nameFor(id)) {
        Fuzz::require(!name->isEmpty(), "an empty application name");
        Fuzz::require(id == u"handler" || id == u"vendor-other", "a name for an id no file has");
    }

    const QByteArray stat = parts.value(3);
    if (const auto parent = ProcessAncestry::parentInStat(stat)) Fuzz::require(*parent >= 0, "a negative parent");
    const QString proc = root + QStringLiteral("/proc");
    Fuzz::writeFile(proc + QStringLiteral("/4242/stat"), stat);
    if (const auto parent = ProcessAncestry::parentInStat(stat); parent && *parent > 1 && *parent < 1'000'000'000)
        Fuzz::writeFile(proc + u'/' + QString::number(*parent) + QStringLiteral("/stat"), stat);
    const ProcessAncestry ancestry(proc);
    CountingActivator windows;
    Fuzz::require(!ancestry.activateOwner(4242, windows), "an owner found where no process owns a window");
    Fuzz::require(windows.asked <= ProcessAncestry::ownerSearchDepth, "an owner looked for beyond its depth");
    return 0;
}
