// draw-skin FOLDER: draws every picture of the skin into the folder. The build runs it.

#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>

#include "skin/pictures.h"

namespace {

void Write(const skin::Picture& picture, skin::State state, const QString& path) {
  skin::Sheet sheet(picture.size);
  picture.shape(sheet, state);
  if (!sheet.Image().save(path)) throw std::runtime_error("can't write the file");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: draw-skin FOLDER\n";
    return EXIT_FAILURE;
  }
  // Fonts need an application, but a build has no display and must not depend on the desktop.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qunsetenv("QT_QPA_PLATFORMTHEME");
  QLoggingCategory::setFilterRules("default.warning=false");  // About the missing desktop session.
  const QGuiApplication application(argc, argv);
  const QDir folder(QFile::decodeName(argv[1]));
  QDir().mkpath(folder.path());

  for (const skin::Picture& picture : skin::Pictures()) {
    for (const auto& [state, word] : picture.looks) {
      const QString file = QString(picture.name).replace('*', word) + ".png";
      try {
        Write(picture, state, folder.filePath(file));
      } catch (const std::runtime_error& error) {
        std::cerr << "draw-skin: " << file.toStdString() << ": " << error.what() << '\n';
        return EXIT_FAILURE;
      }
    }
  }
}
