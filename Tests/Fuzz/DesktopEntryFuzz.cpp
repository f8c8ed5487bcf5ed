// A desktop entry as Brindle reads one: its groups, the Exec line split into a program and its
// arguments with the field codes expanded, the name and the MIME types, and the installed
// application it describes. What runs must never be made of the link handed over: the program
// is the same whatever the link, and the link only ever fills arguments. An argument list written
// back as an Exec line reads back the same.
#include "BrindleCore/InputTools/InstalledApplication.h"
#include "BrindleCore/Launching/DesktopEntry.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const DesktopEntry::Groups groups = DesktopEntry::parse(bytes);
    const DesktopEntry::Group entry = groups.value(QStringLiteral("Desktop Entry"));

    DesktopEntry::ExecContext first;
    first.target = QStringLiteral("codex://threads/0000aaaa-1111-4222-8333-444455556666");
    first.name = DesktopEntry::unescapeValue(entry.value(QStringLiteral("Name")));
    first.icon = DesktopEntry::unescapeValue(entry.value(QStringLiteral("Icon")));
    first.filePath = QStringLiteral("/usr/share/applications/case.desktop");
    DesktopEntry::ExecContext second = first;
    second.target = QStringLiteral("file:///tmp/other%20file");
    DesktopEntry::ExecContext none = first;
    none.target.reset();

    const QString exec = entry.value(QStringLiteral("Exec"));
    QString why;
    const auto withFirst = DesktopEntry::execArguments(exec, first, &why);
    const auto withSecond = DesktopEntry::execArguments(exec, second);
    const auto withNone = DesktopEntry::execArguments(exec, none);
    Fuzz::require(withFirst.has_value() == withSecond.has_value() && withFirst.has_value() == withNone.has_value(),
                  "an Exec line whose use depends on the link");
    if (!withFirst) {
        Fuzz::require(!why.isEmpty(), "an Exec line refused without a reason");
    } else {
        Fuzz::require(!withFirst->constFirst().isEmpty(), "an empty program");
        Fuzz::require(withFirst->constFirst() == withSecond->constFirst() &&
                          withFirst->constFirst() == withNone->constFirst(),
                      "a program made of the link handed over");
        for (const QStringList *arguments : {&*withFirst, &*withSecond, &*withNone}) {
            const auto back = DesktopEntry::execArguments(DesktopEntry::execLine(*arguments), {});
            Fuzz::require(back == *arguments, "arguments that do not read back from their own Exec line");
        }
    }
    (void)DesktopEntry::listValue(entry.value(QStringLiteral("MimeType")));
    (void)DesktopEntry::listValue(entry.value(QStringLiteral("Categories")));

    const QString dataFolder = Fuzz::freshScratchFolder();
    const QString path = dataFolder + QStringLiteral("/applications/vendor/case.desktop");
    Fuzz::writeFile(path, bytes);
    if (const auto application = InstalledApplication::read(path, {dataFolder})) {
        Fuzz::require(application->id == u"vendor-case", "an application id other than its file's");
        Fuzz::require(!application->name.trimmed().isEmpty(), "an application without a name");
    }
    return 0;
}
