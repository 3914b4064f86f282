/*
 * Holds two helpers the form's creation uses. One cuts a glyph sheet into image-list entries. The
 * other switches the drawing surface between windowed and full screen while the frame timer is
 * held off, then starts the timer again.
 */
#include "Tessaron_Functions.h"

#include "os/Exception.h"

#include <string>

void SliceGlyphSheet(TDXDIB& sheet, TDXImageList& imageList, int cellWidth, int cellHeight, int rows, int columns,
                     int firstIndex, TColor transparentColor, bool transparent) {
    TPictureCollection& items = imageList.Items;
    // A grid outside the sheet or a gap in the list would read or write past their ends.
    const bool gridFits = cellWidth > 0 && cellHeight > 0 && rows >= 0 && columns >= 0 &&
                          columns <= sheet.DIB.Width() / cellWidth && rows <= sheet.DIB.Height() / cellHeight;
    // firstIndex may equal Count, so the cells are appended at the list's end, but no further. For
    // example, a sheet 320 wide with cells 8 wide allows at most 40 columns.
    if (!gridFits || firstIndex < 0 || firstIndex > items.Count()) {
        throw Exception("Glyph sheet cannot be cut into " + std::to_string(rows) + " x " + std::to_string(columns) +
                        " cells from entry " + std::to_string(firstIndex));
    }
    int index = firstIndex;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Entries already in the list are overwritten and lose their name; missing ones are
            // added one by one.
            if (index >= items.Count()) items.Add();
            TPictureCollectionItem& item = items[index];
            // Cell (r, c) starts at (c * cellWidth, r * cellHeight): row 1, column 2 of 8 x 8
            // cells starts at (16, 8).
            item.Picture = sheet.DIB.Copy(c * cellWidth, r * cellHeight, cellWidth, cellHeight);
            item.Transparent = transparent;
            item.TransparentColor = transparentColor;
            item.Name.clear();
            ++index;
        }
    }
}

void ToggleFullScreen(TDXDraw& DrawSurface, TDXTimer& FrameTimer, TForm& HostForm) {
    // No frame may run while the surface is released.
    FrameTimer.SetEnabled(false);
    // Releasing before the options change lets Initialize rebuild the surface in the new mode.
    DrawSurface.Finalize();
    if (DrawSurface.Options.Contains(doFullScreen)) {
        DrawSurface.SetCursor(crDefault);
        HostForm.SetBorderStyle(BorderStyle::Dialog);
        DrawSurface.Options = DrawSurface.Options.Without(doFullScreen);
    } else {
        DrawSurface.SetCursor(crNone);
        HostForm.SetBorderStyle(BorderStyle::None);
        DrawSurface.Options = DrawSurface.Options.With(doFullScreen);
    }
    DrawSurface.Initialize();
    // The timer is enabled here whatever its state was on entry.
    FrameTimer.SetEnabled(true);
}
