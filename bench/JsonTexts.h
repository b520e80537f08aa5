// The JSON documents the reader benchmarks read, built once from our own
// names so that every side reads identical bytes:
// - a chart of about 1 MB: sections of notes as number lists, flags, names and events;
// - an atlas of about 300 KB: a record per frame, each of small records of whole numbers;
// - a character file of about 4 KB as the character editor saves it, a tab
//   a level: animations with names, offsets and index lists.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>
#include <string>

namespace pxbench {

inline const std::string& chartJson() {
  static const std::string text = [] {
    std::string s = "{\"song\":{\"song\":\"Lantern Walk\",\"bpm\":132.5,\"needsVoices\":true,\"notes\":[";
    double t = 0;
    for (int sec = 0; s.size() < 1000000; ++sec) {
      if (sec) s += ',';
      s += "{\"sectionBeats\":4,\"mustHitSection\":";
      s += (sec % 2) ? "true" : "false";
      s += ",\"sectionNotes\":[";
      for (int n = 0; n < 16; ++n) {
        if (n) s += ',';
        t += 113.20754716981132;
        s += "[" + std::to_string(t) + "," + std::to_string(n % 8) + "," + ((n % 5) ? "0" : "226.4") + "]";
      }
      s += "],\"altAnim\":false,\"gfSection\":false,\"bpm\":132.5,\"changeBPM\":false,\"label\":\"part " +
           std::to_string(sec) + "\"}";
    }
    s += "],\"events\":[[2400.5,[[\"Swap Singer\",\"ember\",\"moth\"]]]],\"speed\":2.2,\"player1\":\"ember\","
         "\"player2\":\"moth\",\"stage\":\"lanternPier\"}}";
    return s;
  }();
  return text;
}

inline const std::string& atlasJson() {
  static const std::string text = [] {
    std::string s = "{\"frames\":{";
    char buf[256];
    for (int i = 0; s.size() < 300000; ++i) {
      const int x = (i * 173) % 4000, y = (i * 97) % 4000, w = 120 + i % 90, h = 140 + i % 70;
      std::snprintf(buf, sizeof buf,
                    "%s\"ember sing left %04d\":{\"frame\":{\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d},\"rotated\":%s,"
                    "\"trimmed\":true,\"spriteSourceSize\":{\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d},"
                    "\"sourceSize\":{\"w\":%d,\"h\":%d}}",
                    i ? "," : "", i, x, y, w, h, i % 3 ? "false" : "true", i % 7, i % 5, w, h, w + 12, h + 9);
      s += buf;
    }
    s += "},\"meta\":{\"app\":\"lantern packer\",\"version\":\"1.0\",\"image\":\"ember.png\",\"format\":\"RGBA8888\","
         "\"size\":{\"w\":4096,\"h\":4096},\"scale\":\"1\"}}";
    return s;
  }();
  return text;
}

inline const std::string& characterJson() {
  static const std::string text = [] {
    std::string s = "{\"animations\":[";
    const char* names[] = {"idle", "singLEFT", "singDOWN", "singUP", "singRIGHT", "hey", "scared", "hurt"};
    for (int a = 0; a < 16; ++a) {
      if (a) s += ',';
      s += "{\"loop\":";
      s += a % 4 ? "false" : "true";
      s += ",\"offsets\":[" + std::to_string(a * 3 - 20) + "," + std::to_string(17 - a * 2) + "],\"anim\":\"";
      s += names[a % 8];
      s += a >= 8 ? "-alt" : "";
      s += "\",\"fps\":24,\"name\":\"ember ";
      s += names[a % 8];
      s += "\",\"indices\":[";
      for (int i = 0; i < 12; ++i) s += (i ? "," : "") + std::to_string(i * 2 + a % 2);
      s += "]}";
    }
    s += "],\"no_antialiasing\":false,\"image\":\"characters/ember\",\"position\":[0,350.5],"
         "\"healthicon\":\"ember\",\"flip_x\":false,\"healthbar_colors\":[49,176,209],"
         "\"camera_position\":[-120.25,-40],\"sing_duration\":6.1,\"scale\":1.05}";
    rapidjson::Document d;
    d.Parse(s.data(), s.size());
    rapidjson::StringBuffer indented;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(indented);
    writer.SetIndent('\t', 1);
    d.Accept(writer);
    return std::string(indented.GetString(), indented.GetSize());
  }();
  return text;
}

}  // namespace pxbench
