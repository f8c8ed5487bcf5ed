/*
 * Builds the permission help in two languages, with AppText::pick choosing between each Chinese
 * and English string. The explanation marks each of the two rights as granted or missing. It then
 * either says that no device nodes exist, or gives the administrator's shell commands followed by
 * the log-out step. The brand name fills each %1 placeholder after the language has been picked.
 */
#include "BrindleApp/InputTools/InputPermissionTexts.h"

#include "BrindleCore/Foundation/AppIdentity.h"

namespace InputPermissionTexts {
namespace {
// The administrator's commands, shown verbatim: add the user to the input group, write a udev rule
// that gives that group read-write access to the uinput node, then reload the rules and re-trigger
// the devices.
const QString commands =
    QStringLiteral("sudo usermod -aG input \"$USER\"\n"
                   "echo 'KERNEL==\"uinput\", GROUP=\"input\", MODE=\"0660\", OPTIONS+=\"static_node=uinput\"' | "
                   "sudo tee /etc/udev/rules.d/60-brindle-uinput.rules\n"
                   "sudo udevadm control --reload-rules && sudo udevadm trigger");
}

QString title(const AppText &text) { return text.pick(u"输入工具需要权限", u"Input tools need permission"); }

QString explanation(InputPermissionState state, const AppText &text) {
    // Turns a right's flag into its localized mark: canReadDevices true gives "granted", false
    // gives "missing".
    const auto mark = [&](bool granted) {
        return granted ? text.pick(u"已允许", u"granted") : text.pick(u"缺少", u"missing");
    };
    QString body = text.pick(u"滚动反转、快捷键映射和鼠标手势需要两项权限：\n",
                             u"Scroll reversal, key mapping and mouse gestures need two rights:\n");
    body +=
        text.pick(u"• 读取键盘和鼠标（/dev/input/event*）：", u"• Read the keyboards and mice (/dev/input/event*): ") +
        mark(state.canReadDevices) + u'\n';
    body += text.pick(u"• 创建自己的输入设备（/dev/uinput）：", u"• Create its own input device (/dev/uinput): ") +
            mark(state.canCreateDevice) + QStringLiteral("\n\n");
    // A group and a rule grant nodes that exist; offering them where there are none would send
    // the user through an administrator's steps that cannot help.
    if (!state.hasDeviceNodes)
        return body + text.pick(u"这个系统没有任何输入设备节点（/dev/input/event* 与 /dev/uinput 都不存在），"
                                u"常见于容器或远程会话，加入 input 组或添加 udev 规则都无济于事。"
                                u"请在连接了键盘和鼠标的本机桌面会话中运行 %1。",
                                u"This system has no input device nodes at all (neither /dev/input/event* nor "
                                u"/dev/uinput exists), as in a container or a remote session, so neither the input "
                                u"group nor a udev rule can help. Run %1 in a local desktop session with a keyboard "
                                u"and mouse.")
                          .arg(AppIdentity::brandName());
    body += text.pick(u"管理员可以把你加入 input 组，并用一条 udev 规则让该组使用 uinput：\n",
                      u"An administrator grants them by adding you to the input group and letting that group use "
                      u"uinput with a udev rule:\n");
    body += commands + QStringLiteral("\n\n");
    // Both language variants carry the same %1, so arg fills in the brand name whichever text was
    // picked.
    body += text.pick(u"然后注销并重新登录。权限生效后两秒内工具会自动启动；%1 不会自行修改权限。"
                      u"注意：input 组的成员可以读取所有键盘输入。",
                      u"Then log out and back in. The tools start within two seconds of the rights appearing; "
                      u"%1 never changes them itself. Note that members of the input group can read all "
                      u"keyboard input.")
                .arg(AppIdentity::brandName());
    return body;
}

} // namespace InputPermissionTexts
