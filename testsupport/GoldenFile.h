// Reads the text fixtures of voronoi/testdata/: points, a rectangle and the exact
// segments Generate must give for them, every number a float written with nine
// significant digits so that strtof reads it back bit for bit.
#pragma once

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

struct GoldenCase {
  std::vector<float> xs, ys;
  float rect[4] = {0, 0, 0, 0};  // min x, max x, min y, max y
  std::vector<std::array<float, 4>> segments;
};

inline float ReadFloat(std::istream& in) {
  std::string word;
  in >> word;
  return std::strtof(word.c_str(), nullptr);
}

inline GoldenCase ReadGoldenCase(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot open " + path);
  GoldenCase golden;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "points") {
      int count = 0;
      words >> count;
      for (int i = 0; i < count && std::getline(file, line); ++i) {
        std::istringstream point(line);
        golden.xs.push_back(ReadFloat(point));
        golden.ys.push_back(ReadFloat(point));
      }
    } else if (key == "rect") {
      for (float& limit : golden.rect) limit = ReadFloat(words);
    } else if (key == "segments") {
      int count = 0;
      words >> count;
      for (int i = 0; i < count && std::getline(file, line); ++i) {
        std::istringstream segment(line);
        std::array<float, 4> s;
        for (float& value : s) value = ReadFloat(segment);
        golden.segments.push_back(s);
      }
    }
  }
  return golden;
}
