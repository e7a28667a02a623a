/*
 * The exports of QZRandomMapFuncs.dll, by ordinal, as an X-macro list for C
 * and C++ alike, for hosts that look them up with GetProcAddress:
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

#ifdef __cplusplus
/* qz::exportName::QZGenRandom is "QZGenRandom@28", and so on. */
namespace qz::exportName {
#define QZ_EXPORT_NAME_CONSTANT(ordinal, name, argumentBytes, bufferCount) \
  inline constexpr const char* name = QZ_DECORATED_NAME(name, argumentBytes);
QZ_EXPORT_LIST(QZ_EXPORT_NAME_CONSTANT)
#undef QZ_EXPORT_NAME_CONSTANT
}  // namespace qz::exportName
#endif

#endif /* QZ_EXPORT_NAMES_H */
