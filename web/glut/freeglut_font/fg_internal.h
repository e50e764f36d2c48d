/* The one structure of freeglut's internals that its font data fills, laid out as freeglut 3
   lays it out; shapes.cpp reads the 8 by 13 font through the same declaration. */
#pragma once
#include <GL/freeglut.h>
#include <stddef.h> /* NULL, which ends each character map */

typedef struct tagSFG_Font SFG_Font;
struct tagSFG_Font {
  char* Name;                 /* the X font it was taken from */
  int Quantity;               /* characters in the font */
  int Height;                 /* rows of every glyph */
  const GLubyte** Characters; /* per character: its width, then its rows from the bottom */
  float xorig, yorig;         /* the glyph's origin, from its lower left corner */
};
