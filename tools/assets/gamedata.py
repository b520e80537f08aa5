"""Data files of the base game: the week and week list, the title layout,
the intro texts."""

WEEK = {
    "songs": [["Dusklight", "morrow", [96, 74, 142]], ["Wick and Wisp", "morrow", [58, 102, 170]],
              ["Last Lantern", "morrow", [142, 62, 96]]],
    "weekCharacters": ["morrow", "bf", "gf"],
    "weekBackground": "lanternrow",
    "weekBefore": "",
    "storyName": "Lantern Row",
    "weekName": "Lantern Row",
    "freeplayColor": [96, 74, 142],
    "startUnlocked": True,
    "hiddenUntilUnlocked": False,
    "hideStoryMode": False,
    "hideFreeplay": False,
    "difficulties": "",
}

TITLE = {"titlex": 0, "titley": 0, "startx": 140, "starty": 590, "gfx": 850, "gfy": 66, "backgroundSprite": "titleBG",
         "bpm": 102}

INTRO = """lanterns lit--the night is young
sing it back--one note at a time
beat the gloom--with a tune
the lamplighter is late--again
hold that note--hold it longer
no ghosts were harmed--probably
arrows up--spirits up
left down up right--you know the drill
every street has a song--this one has three
it gets dark early here--so we sing
"""


def make_data(out):
    out.json("assets/shared/weeks/week1.json", WEEK)
    out.write("assets/shared/weeks/weekList.txt", "week1\nacademy\nharbor\ncoupe\neerie\nplaza\nrover\n")
    out.json("assets/shared/images/gfDanceTitle.json", TITLE)
    out.write("assets/shared/data/introText.txt", INTRO)


JOBS = [("data", make_data)]
