// Path finding at work: a maze read from comma-separated text
// (`loadMapFromCSV`, 1 for a wall), drawn by a small grid map, and a sprite
// that follows, as a path, the route `findPath` gives to the cell clicked.
// A click on a wall, or on a cell no route reaches, leaves the sprite where it
// is and says "no path".
//
//   demo_pathfind                 the maze in maze.csv in the working folder,
//                                 or the built-in one; run until closed
//   demo_pathfind --map file.csv  another maze
//
// It prints one line for each click ("route N points" or "no path") and
// "goal reached" when the sprite stops on its goal.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "../tests/support/GridTilemap.h"
#include "keel/Application.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxSprite.h"
#include "pixie/PxState.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "pixie/path/PxPath.h"
#include "pixie/text/PxText.h"
#include "prism/Lib.h"
#include "runtime/Array.h"
#include "runtime/Runtime.h"

using namespace pixie;

namespace {

// 40 × 22 cells of 32 pixels, the whole 1280 × 704 under a status line:
// four walls across, each open at the other end from the one before, so a
// route from the top-left to the bottom-right corner snakes round them.
std::string builtInMaze() {
  std::string csv;
  for (int row = 0; row < 22; ++row) {
    const int wall = (row % 5 == 4) ? row / 5 : -1;
    for (int col = 0; col < 40; ++col) {
      const bool gap = wall % 2 == 0 ? col >= 38 : col <= 1;
      csv += col ? "," : "";
      csv += wall >= 0 && !gap ? "1" : "0";
    }
    csv += "\n";
  }
  return csv;
}

std::string mapText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return builtInMaze();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MazeState : public PxState {
 public:
  explicit MazeState(std::string csv) : csv_(std::move(csv)) {}

  void create() override {
    set_bgColor(int32_t(0xFF101418));
    map_ = rt::make<pxtest::GridTilemap>();
    map_->palette = {0xFF1C2630u, 0xFF7E8AA0u};
    map_->y = 16;
    map_->loadMapFromCSV(csv_, rt::Value(), 32, 32);
    add(map_);

    walker_ = rt::make<PxSprite>();
    walker_->makeGraphic(20, 20, int32_t(0xFFFFC132));
    walker_->setPosition(map_->x + 6, map_->y + 6);  // in the top-left cell
    walker_->set_path(rt::make<PxPath>());
    walker_->path->onComplete = rt::fn([this](rt::Args) {
      std::printf("goal reached\n");
      std::fflush(stdout);
      status_->set_text("goal reached");
      return rt::Value();
    });
    add(walker_);

    status_ = rt::make<PxText>(4, 0, 1200, std::string("click a cell"), 12);
    add(status_);
  }

  void update(double elapsed) override {
    PxState::update(elapsed);
    if (!PxG::mouse || !PxG::mouse->_leftButton || !PxG::mouse->_leftButton->get_justPressed()) return;
    PxPoint target = PxG::mouse->getWorldPosition();
    PxPoint from = walker_->getMidpoint();
    rt::Ref<rt::Array> route = map_->findPath(from, target);
    if (!route || route->items.empty()) {
      std::printf("no path\n");
      status_->set_text("no path");
    } else {
      std::printf("route %zu points\n", route->items.size());
      status_->set_text("walking");
      walker_->path->start(rt::ValueTraits<std::vector<PxPoint>>::from(rt::Value(route)), 600);
    }
    std::fflush(stdout);
    target->put();
    from->put();
  }

 private:
  std::string csv_;
  rt::Ref<pxtest::GridTilemap> map_;
  rt::Ref<PxSprite> walker_;
  rt::Ref<PxText> status_;
};

}  // namespace

int main(int argc, char** argv) {
  rt::Runtime::init();
  std::string file = "maze.csv";
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--map") && i + 1 < argc) file = argv[++i];
  const std::string csv = mapText(file);

  keel::WindowAttributes attrs;
  attrs.title = "Bravioland: path finding demo";
  attrs.width = 1280;
  attrs.height = 720;
  prism::Lib::init(attrs);
  auto game = rt::make<PxGame>(1280, 720, InitialState::fromMaker([csv] { return rt::Ref<PxState>(rt::make<MazeState>(csv)); }),
                               60, 60, true);
  prism::Lib::current()->addChild(game);
  return prism::Lib::application()->exec();
}
