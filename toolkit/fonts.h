#pragma once
// The windows name Windows fonts ("宋体", "Tahoma", "Verdana"); map them onto fonts a
// Linux desktop has, so captions keep their sizes and the Chinese text renders.
void installFontSubstitutes();
