// GUID texts of the catalogue rows that the effect classes tell apart.
#pragma once

namespace AE_TL {

constexpr const char *kGuidBase = "3980BC84-8826-47FD-8D8C-2A3BAD7A8807";
constexpr const char *kGuidTransform = "125459F4-CC21-428E-80A3-6D8193F2408D";
constexpr const char *kGuidTransform3D = "855F0C61-974F-45C4-BE82-6AAC01387CD6";
constexpr const char *kGuidTransformSticker = "0C8B7E3E-E204-4927-88C3-44062796C074";
constexpr const char *kGuidTransformYuv = "E9008060-B5FE-4218-8941-BE0C0BF5621C";
constexpr const char *kGuidTransformYuvEx = "DC896F70-19EA-4B90-A453-3A605131C097";
constexpr const char *kGuidTransformCrop = "404B62F4-5D50-4F40-BB32-FB93A597BBB9";
constexpr const char *kGuidTransCrop = "892FF450-020A-47F7-9B59-A6DECAEED7B9";
constexpr const char *kGuidEmboss = "04281934-ECC6-4126-BA85-9561EEE46AB7";
constexpr const char *kGuidCrop = "7FB76DFA-468B-498E-8065-921B5959789A";
// Face warps.
constexpr const char *kGuidFaceDistort = "CEC96A6F-86B2-428E-8F1B-4E9D1FA33A79";
constexpr const char *kGuidFaceDistortMul = "5B508BBA-F814-45EC-BD65-2BB88074068C";
constexpr const char *kGuidDistortVertex = "FFCB80CC-F553-475B-B38A-2CF88CCAA40C";
constexpr const char *kGuidDistort = "ECC996FC-EFA0-4AEE-9AA2-7335B2EB4483";
// Beauty smoothing, teeth and edge.
constexpr const char *kGuidBeautyClean = "69761BBD-6099-441B-84FE-D951A203CF3C";
constexpr const char *kGuidBeautyHeavy = "C6BE43A2-F770-45E2-92FC-8467E3AA601E";
constexpr const char *kGuidBeautyTeeth = "9E6EE7DD-3B1B-4FEA-AD20-386E32B9E432";
constexpr const char *kGuidBeautyEdge = "459203F7-565E-45EF-A2FD-A402E5DCF709";
constexpr const char *kGuidBeautyEdgeSecond = "5094B91C-DF6B-4601-B281-1B80BC82DE1C";
constexpr const char *kGuidBeauty = "DDD8894B-3C51-4DBA-BF75-CEF416A7A6AC";

constexpr const char *kGuidEffectGroup = "FD79A3C2-4996-4E76-A2EB-CB0989427D1E";

} // namespace AE_TL
