// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_program_folder.h"

#include <QCoreApplication>
#include <QFile>

namespace vantrel {

std::string QtProgramFolder::path() const {
  return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

}  // namespace vantrel
