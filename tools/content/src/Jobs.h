// The sources of the pack, each turned into jobs of the plan. Every reader checks its own
// source and throws ContentError naming the file and line of the first fault.
#pragma once

#include "PackPlan.h"
#include "Recipe.h"

namespace rvc {

// content/characters.txt: figures, expression sheets, name plates, emotePosition.plist.
// Read first: other sources refer to the characters.
void addCharacterJobs(PackPlan& plan);
// content/pictures.txt and content/atlases.txt.
void addPictureJobs(PackPlan& plan);
// content/items.txt and content/hideAndSeek.txt: the hidden-object scenes and their tables.
void addHiddenObjectJobs(PackPlan& plan);
// content/sounds.txt and content/fonts.txt.
void addSoundJobs(PackPlan& plan);
void addFontJobs(PackPlan& plan);
// content/animations/animate_N.json (animation files) and content/particle/*.json.
void addAnimationJobs(PackPlan& plan);
// content/tables/*.json, content/chapters.json (chapters, section lists, level thumbnails),
// the name table and content/story/*.csv. Read last: they are checked against the others.
void addTableJobs(PackPlan& plan);
// contact-sheet.png: every picture of `packDir` with its name.
void writeContactSheet(const std::string& packDir, int threads);

// The line (from 1) of the first occurrence of `needle` in `text`, 0 when absent: JSON keeps
// no line numbers, so messages about a JSON source point at the text they quote.
int lineOf(const std::string& text, const std::string& needle);

}  // namespace rvc
