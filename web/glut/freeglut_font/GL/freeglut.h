/* Stands in for freeglut's own header when freeglut's font data (fg_font_data.c, from Debian's
   source package of freeglut) is compiled on its own: that file needs only the type below. */
#pragma once
typedef unsigned char GLubyte;
