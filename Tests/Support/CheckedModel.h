#pragma once

#include <QAbstractItemModelTester>
#include <memory>

// Holds a model to Qt's rules for models (indexes, row counts, the signals around every insert,
// removal, reset and edit) while a test drives it; a model that breaks one stops the program.
// Let go of the checker before the model.
inline std::unique_ptr<QAbstractItemModelTester> checkedModel(QAbstractItemModel &model) {
    return std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
}
