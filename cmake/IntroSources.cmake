# The intro's sources that every build compiles, relative to src/. Each build adds its own display,
# program entry and library loader: the desktop in src/CMakeLists.txt, the page in web/.
set(VELMORA_PLATFORM_SOURCES
  platform/AnimationFrameLoop.cpp
  platform/AnimationFramePacer.cpp
  platform/Application.cpp
  platform/Canvas.cpp
  platform/DisplayFit.cpp
  platform/DXDraw.cpp
  platform/DXTimer.cpp
  platform/Form.cpp
  platform/HeadlessScreen.cpp
  platform/Dib.cpp
  platform/ImageList.cpp
  platform/TurnedPicture.cpp
  platform/TextFile.cpp
  platform/Utf16.cpp
  platform/Windows1252.cpp)
set(VELMORA_INTRO_SOURCES
  MainUnit.cpp
  BassMOD.cpp
  BASSMOD_Dynamic.cpp
  Tessaron_Functions.cpp
  effects/Band.cpp
  effects/LogoStar.cpp
  effects/Scroller.cpp
  effects/Title.cpp)
