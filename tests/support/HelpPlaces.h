// SPDX-License-Identifier: MIT
#pragma once

#include <QTemporaryDir>
#include <string>

// The places F1 looks in, laid out in a fresh temporary folder: while this lives, the
// executable's path is <folder>/bin/<program>, so help is looked for there and, for each
// registered page, relative to <folder>/bin. The running program's path comes back after.
class HelpPlaces {
  public:
    explicit HelpPlaces(const std::string& program);
    ~HelpPlaces();
    HelpPlaces(const HelpPlaces&) = delete;
    HelpPlaces& operator=(const HelpPlaces&) = delete;

    bool Ready() const { return m_root.isValid(); }
    std::string ExecutableFolder() const;
    // Writes a small file at a path relative to the executable's folder; its clean full path.
    std::string Write(const std::string& pathFromExecutableFolder) const;

  private:
    QTemporaryDir m_root;
};
