#pragma once

#include "BrindleCore/SessionLog/LogFileReader.h"

// Plain positioned reads: no memory mapping, since a mapped file that its writer truncates
// faults the reader.
class PlainLogFileReader final : public LogFileReader {
public:
    std::unique_ptr<File> open(const QByteArray &nativePath) const override;
};
