package com.marchlands.gametest;

// Stands in for android.app.Activity: what every activity has, which is none
// of the publisher's methods. Published as the current activity, it is an app
// whose native layer lacks them.
public class Activity {
}
