#pragma once

#include "BrindleCore/Foundation/ProcessRunner.h"

#include <memory>

// Runs one of the application's own root-owned programs as root, with fixed arguments: the
// desktop first asks the user for an administrator's password. The one way anything here gains
// root. Blocking, bounded as ProcessRunner is: for worker threads only.
class PrivilegedRunner {
public:
    virtual ~PrivilegedRunner() = default;
    // `request.program` is what runs as root. A refused or cancelled password, or no agent to
    // ask for one, ends as a failure (pkexec's 126 and 127).
    virtual ProcessOutcome run(const ProcessRequest &request) = 0;
};

// Through pkexec, whose policy and agent do the asking; it clears the child's environment itself.
class PkexecRunner final : public PrivilegedRunner {
public:
    explicit PkexecRunner(std::shared_ptr<ProcessRunner> processes, QString pkexec = QStringLiteral("/usr/bin/pkexec"));
    ProcessOutcome run(const ProcessRequest &request) override;

private:
    std::shared_ptr<ProcessRunner> processes_;
    QString pkexec_;
};
