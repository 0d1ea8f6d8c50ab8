// A program that keeps a matrix and vectors in its own memory, builds, combines and inverts
// matrices with the matrix commands, turns and normalises vectors with the vector commands, and
// shows each result as a line of numbers.
#include "programs/toolkit/program.h"
#include "tests/programs/scene/show_reading.h"

ORV_PROGRAM_IMAGE(2, 0)
ORV_STRING_CONSTANT(kCaption, "Math")

namespace {

void Show(const char* label, float x, float y, float z, int extra = 0) {
    orv::test_programs::ShowReading(kCaption.body->chars, label, x, y, z, extra, 6);
}

}  // namespace

ORV_PROGRAM_MAIN {
    using orv::program::At;
    auto cmd = orv::program::Commands();
    float m[16], t[16], inverse[16];

    // MatrixRotationXYZ m, 30, 0, 0 : v = (0, 0, 1) : VecTransformCoord3DEx v, m
    At("matrix.tsl", 1);
    cmd.MatrixRotationXYZ(m, 30, 0, 0);
    float v[3] = {0, 0, 1};
    cmd.VecTransformCoord3DEx(v, m);
    Show("pitched", v[0], v[1], v[2]);

    // MatrixTranslation t, 1, 2, 3 : MatrixMultiply m, m, t : VecTransformCoord3D x, y, z, m
    At("matrix.tsl", 2);
    cmd.MatrixTranslation(t, 1, 2, 3);
    cmd.MatrixMultiply(m, m, t);
    float x = 0, y = 0, z = 1;
    cmd.VecTransformCoord3D(&x, &y, &z, m);
    Show("moved", x, y, z);

    // MatrixInverse inverse, m : VecTransformCoord3D x, y, z, inverse
    At("matrix.tsl", 3);
    cmd.MatrixInverse(inverse, m);
    cmd.VecTransformCoord3D(&x, &y, &z, inverse);
    Show("undone", x, y, z);

    // MatrixRotationXYZ m, 20, 40, 60 : GetMatrixEuler pitch, yaw, roll, m
    At("matrix.tsl", 4);
    cmd.MatrixRotationXYZ(m, 20, 40, 60);
    float pitch = 0, yaw = 0, roll = 0;
    cmd.GetMatrixEuler_569(&pitch, &yaw, &roll, m);
    Show("angles", pitch, yaw, roll);

    // Vec2Rot3D pitch, yaw, roll, 0, 1, 0 : Rot2Vec3D x, y, z, pitch, yaw, roll, 5
    At("matrix.tsl", 5);
    cmd.Vec2Rot3D(&pitch, &yaw, &roll, 0, 1, 0);
    Show("aim", pitch, yaw, roll);
    cmd.Rot2Vec3D_593(&x, &y, &z, pitch, yaw, roll, 5);
    Show("pointed", x, y, z);

    // ok = VecNormalize3D(x, y, z) for (0, 3, 4) and for (0, 0, 0)
    At("matrix.tsl", 6);
    x = 0, y = 3, z = 4;
    int ok = cmd.VecNormalize3D(&x, &y, &z);
    Show("unit", x, y, z, ok);
    x = 0, y = 0, z = 0;
    ok = cmd.VecNormalize3D(&x, &y, &z);
    Show("zero", x, y, z, ok);
}
