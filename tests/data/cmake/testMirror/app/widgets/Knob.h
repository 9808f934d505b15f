/*
 * Declares an empty class, enough for a test to include.
 */
#pragma once

class Knob
{
};
