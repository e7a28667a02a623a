/*
 * The DLL's exports, by ordinal, as an X-macro list for C and C++ alike:
 * X(ordinal, name, argumentBytes, bufferCount), where bufferCount counts the
 * leading arguments that are addresses. Hosts look an export up by its
 * decorated name, QZ_DECORATED_NAME(name, argumentBytes): "QZGenRandom@28".
 */
#ifndef QZ_EXPORT_NAMES_H
#define QZ_EXPORT_NAMES_H

#define QZ_EXPORT_LIST(X)             \
  X(1, QZDrawPic3D, 24, 1)            \
  X(2, QZGenRandom, 28, 3)            \
  X(3, QZInvertHeightMap, 28, 3)      \
  X(4, QZMoveSeaLevel, 20, 2)         \
  X(5, QZProcessAfterLoad, 20, 2)     \
  X(6, QZProcessAfterLoadBMP, 28, 3)  \
  X(7, QZSwapRows, 12, 1)

#define QZ_DECORATED_NAME(name, argumentBytes) #name "@" #argumentBytes

#endif /* QZ_EXPORT_NAMES_H */
