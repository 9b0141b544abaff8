// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_program_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vantrel {

// Answers from Qt's application and standard paths on each call, keeping no state, with paths
// encoded for the file system.
std::string QtProgramFolder::path() const {
  return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

bool QtProgramFolder::writable() const {
  const QFileInfo folder(QCoreApplication::applicationDirPath());
  // A missing folder fails isDir and so counts as not writable.
  return folder.isDir() && folder.isWritable();
}

std::string QtProgramFolder::documentsPath() const {
  return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
      .toStdString();
}

}  // namespace vantrel
