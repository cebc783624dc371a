/*
 * Holds the two built-in name arrays and answers case-insensitive lookups of a word's position in
 * them. FirstNames and LastNames return spans over function-local static arrays, so the spans stay
 * valid for the rest of the program. FindFirstName and FindLastName each build, on their first
 * call, a map from the lowered name to its index. They lower the query the same way and look it up
 * in that map. A word can appear in both lists (for example Taylor or Chen), and each list answers
 * for itself.
 */
#include "profiling/person_name_lists.h"

#include <array>
#include <string>
#include <unordered_map>

namespace tabloom::PersonNameLists {
namespace {

// Lowers only the ASCII letters A to Z; every other byte, including each byte of a multi-byte
// UTF-8 character, passes through unchanged. So "ÉMILE" does not match a stored "Émile".
std::string Lower(std::string_view word) {
  std::string lower(word);
  // The check uses explicit character ranges rather than std::tolower, so the result does not
  // depend on the locale or on a char being signed.
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

using Index = std::unordered_map<std::string, std::size_t>;

// Maps each lowered name to its position in `names`. emplace never overwrites, so if two entries
// lowered to the same key, the earlier position would be the one found.
Index IndexOf(std::span<const std::string_view> names) {
  Index index;
  for (std::size_t i = 0; i < names.size(); ++i) index.emplace(Lower(names[i]), i);
  return index;
}

// The word is lowered before the lookup, so "smith", "SMITH" and "Smith" all give the position of
// Smith.
std::optional<std::size_t> Find(const Index& index, std::string_view word) {
  const auto found = index.find(Lower(word));
  if (found == index.end()) return std::nullopt;
  return found->second;
}

}  // namespace

// Positions are what FindFirstName returns and what callers use as indexes. A new name belongs at
// the end so that existing positions keep their meaning.
std::span<const std::string_view> FirstNames() {
  // The declared size must equal the number of names. More initializers fail to compile, while
  // fewer would leave empty entries at the end that are handed out and indexed like names. The
  // first 30 entries, ending at Charlotte, are the short list the header describes.
  static const std::array<std::string_view, 357> names = {
      "Alex",      "Jordan",    "Taylor",    "Morgan",   "Casey",    "Riley",    "Avery",
      "Quinn",     "Sam",       "Jamie",     "Drew",     "Blake",    "Cameron",  "Skyler",
      "Reese",     "Logan",     "Noah",      "Emma",     "Liam",     "Olivia",   "Mia",
      "Ethan",     "Sophia",    "Lucas",     "Amelia",   "Harper",   "Elijah",   "Isabella",
      "James",     "Charlotte", "Aaron",     "Ava",      "Abigail",  "Adam",     "Adrian",
      "Aiden",     "Aisha",     "Alan",      "Albert",   "Alice",    "Alicia",   "Allison",
      "Alma",      "Amanda",    "Amber",     "Amir",     "Amy",      "Ana",      "Andre",
      "Andrea",    "Andrew",    "Angela",    "Anita",    "Ann",      "Anna",     "Anthony",
      "Antonio",   "Arjun",     "Arthur",    "Asha",     "Ashley",   "Audrey",   "Austin",
      "Barbara",   "Beatrice",  "Benjamin",  "Bernard",  "Beth",     "Bianca",   "Brandon",
      "Brenda",    "Brian",     "Brooke",    "Bruce",    "Bryan",    "Caleb",    "Camila",
      "Carl",      "Carla",     "Carlos",    "Carmen",   "Carol",    "Caroline", "Catherine",
      "Cecilia",   "Chad",      "Charles",   "Chen",     "Chloe",    "Chris",    "Christian",
      "Christina", "Claire",    "Clara",     "Colin",    "Connor",   "Craig",    "Cynthia",
      "Daisy",     "Dale",      "Damian",    "Daniel",   "Daniela",  "Dante",    "David",
      "Deborah",   "Denise",    "Derek",     "Diana",    "Diego",    "Dominic",  "Donald",
      "Dorothy",   "Dylan",     "Edgar",     "Edward",   "Eileen",   "Elena",    "Eli",
      "Elise",     "Ella",      "Ellen",     "Emily",    "Emil",     "Eric",     "Erica",
      "Erin",      "Esther",    "Eva",       "Evan",     "Faith",    "Farah",    "Felix",
      "Fernando",  "Fiona",     "Frances",   "Francis",  "Frank",    "Gabriel",  "Gavin",
      "George",    "Georgia",   "Gerald",    "Gina",     "Glenn",    "Grace",    "Grant",
      "Greg",      "Hannah",    "Hans",      "Harold",   "Hazel",    "Heather",  "Hector",
      "Helen",     "Henry",     "Hiro",      "Holly",    "Hugo",     "Ian",      "Ines",
      "Irene",     "Isaac",     "Ivan",      "Jack",     "Jacob",    "Jade",     "Jake",
      "Jasmine",   "Jason",     "Javier",    "Jean",     "Jeffrey",  "Jenna",    "Jennifer",
      "Jeremy",    "Jesse",     "Jessica",   "Joan",     "Joanna",   "Joel",     "John",
      "Jonah",     "Jonathan",  "Jorge",     "Jose",     "Joseph",   "Joshua",   "Joy",
      "Juan",      "Judith",    "Julia",     "Julian",   "Justin",   "Kara",     "Karen",
      "Karim",     "Kate",      "Katherine", "Keith",    "Kelly",    "Kenji",    "Kevin",
      "Kim",       "Kyle",      "Laura",     "Lauren",   "Leah",     "Lena",     "Leo",
      "Leon",      "Leslie",    "Lily",      "Linda",    "Lisa",     "Lorenzo",  "Louis",
      "Lucia",     "Luis",      "Luke",      "Lydia",    "Madison",  "Manuel",   "Marco",
      "Margaret",  "Maria",     "Marie",     "Mario",    "Mark",     "Marta",    "Martin",
      "Mary",      "Mason",     "Matthew",   "Maya",     "Megan",    "Melissa",  "Michael",
      "Michelle",  "Miguel",    "Miles",     "Mohammed", "Molly",    "Monica",   "Nadia",
      "Naomi",     "Natalie",   "Nathan",    "Neil",     "Nicholas", "Nicole",   "Nina",
      "Nora",      "Oliver",    "Omar",      "Oscar",    "Owen",     "Pablo",    "Pamela",
      "Patricia",  "Patrick",   "Paul",      "Paula",    "Pedro",    "Peter",    "Philip",
      "Priya",     "Rachel",    "Rafael",    "Rahul",    "Ramon",    "Raymond",  "Rebecca",
      "Ricardo",   "Richard",   "Rita",      "Robert",   "Robin",    "Roger",    "Rosa",
      "Ruby",      "Russell",   "Ruth",      "Ryan",     "Sabrina",  "Samuel",   "Sandra",
      "Sara",      "Sean",      "Sergio",    "Shawn",    "Sharon",   "Simon",    "Sofia",
      "Sonia",     "Stella",    "Stephen",   "Steven",   "Susan",    "Sylvia",   "Tanya",
      "Teresa",    "Theo",      "Thomas",    "Timothy",  "Tina",     "Tom",      "Tony",
      "Tracy",     "Trevor",    "Tyler",     "Valerie",  "Vanessa",  "Victor",   "Victoria",
      "Vincent",   "Violet",    "Walter",    "Wayne",    "Wendy",    "William",  "Xavier",
      "Yara",      "Yusuf",     "Zachary",   "Zoe",      "Ahmed",    "Akira",    "Anika",
      "Bruno",     "Chiara",    "Dmitri",    "Elif",     "Emre",     "Fatima",   "Freya",
      "Giulia",    "Hamza",     "Ingrid",    "Jonas",    "Kai",      "Lars",     "Leila",
      "Mateo",     "Mei",       "Milan",     "Nils",     "Noor",     "Paolo",    "Ravi",
      "Rina",      "Sanjay",    "Soren",     "Tariq",    "Ugo",      "Yuki",     "Zara",
  };
  // The span covers the whole static array, so its size is always the declared 357.
  return names;
}

// The same rules apply as for FirstNames: positions are stable indexes, and the first 30 entries,
// ending at Young, form the short list.
std::span<const std::string_view> LastNames() {
  // The declared size, 341, must match the initializers, as with the given names.
  static const std::array<std::string_view, 341> names = {
      "Smith",      "Johnson",    "Williams",  "Brown",     "Jones",      "Garcia",    "Miller",
      "Davis",      "Rodriguez",  "Martinez",  "Hernandez", "Lopez",      "Wilson",    "Anderson",
      "Thomas",     "Taylor",     "Moore",     "Jackson",   "Martin",     "Lee",       "Perez",
      "Thompson",   "White",      "Harris",    "Clark",     "Lewis",      "Walker",    "Hall",
      "Allen",      "Young",      "Adams",     "Alvarez",   "Bailey",     "Baker",     "Banks",
      "Barnes",     "Bell",       "Bennett",   "Berry",     "Bishop",     "Black",     "Blair",
      "Boyd",       "Bradley",    "Brooks",    "Bryant",    "Burke",      "Burns",     "Butler",
      "Byrne",      "Campbell",   "Carter",    "Castillo",  "Castro",     "Chan",      "Chang",
      "Chavez",     "Chen",       "Cohen",     "Cole",      "Coleman",    "Collins",   "Cook",
      "Cooper",     "Cox",        "Crawford",  "Cruz",      "Cunningham", "Daniels",   "Dawson",
      "Diaz",       "Dixon",      "Doyle",     "Duncan",    "Dunn",       "Edwards",   "Ellis",
      "Evans",      "Farmer",     "Ferguson",  "Fernandez", "Fischer",    "Fisher",    "Fleming",
      "Flores",     "Ford",       "Foster",    "Fox",       "Francis",    "Franklin",  "Freeman",
      "Fuller",     "Gardner",    "Gibson",    "Gill",      "Gomez",      "Gonzalez",  "Gordon",
      "Graham",     "Grant",      "Gray",      "Green",     "Griffin",    "Gupta",     "Gutierrez",
      "Hamilton",   "Hansen",     "Harper",    "Hart",      "Hawkins",    "Hayes",     "Henderson",
      "Henry",      "Hill",       "Hoffman",   "Holland",   "Holmes",     "Howard",    "Hughes",
      "Hunt",       "Hunter",     "Ito",       "Jacobs",    "James",      "Jenkins",   "Jensen",
      "Jimenez",    "Johnston",   "Jordan",    "Kaur",      "Keller",     "Kelly",     "Kennedy",
      "Khan",       "Kim",        "King",      "Klein",     "Knight",     "Koch",      "Kumar",
      "Lambert",    "Lane",       "Larsen",    "Larson",    "Lawrence",   "Lawson",    "Le",
      "Lin",        "Little",     "Liu",       "Long",      "Lowe",       "Lucas",     "Lynch",
      "Mason",      "Matthews",   "Mendoza",   "Meyer",     "Mills",      "Mitchell",  "Molina",
      "Montgomery", "Morales",    "Moreno",    "Morgan",    "Morris",     "Murphy",    "Murray",
      "Myers",      "Nakamura",   "Nelson",    "Nguyen",    "Nichols",    "Novak",     "Obrien",
      "Oconnor",    "Olsen",      "Olson",     "Ortiz",     "Owens",      "Palmer",    "Park",
      "Parker",     "Patel",      "Patterson", "Payne",     "Pearson",    "Perry",     "Peters",
      "Peterson",   "Phillips",   "Pierce",    "Porter",    "Powell",     "Price",     "Quinn",
      "Ramirez",    "Ramos",      "Reed",      "Reid",      "Reyes",      "Reynolds",  "Rice",
      "Richards",   "Richardson", "Riley",     "Rivera",    "Roberts",    "Robertson", "Robinson",
      "Rogers",     "Romero",     "Rose",      "Ross",      "Russell",    "Ryan",      "Sanchez",
      "Sanders",    "Santos",     "Sato",      "Schmidt",   "Schneider",  "Schultz",   "Scott",
      "Shaw",       "Silva",      "Simmons",   "Simpson",   "Singh",      "Snyder",    "Spencer",
      "Stanley",    "Stephens",   "Stevens",   "Stewart",   "Stone",      "Sullivan",  "Suzuki",
      "Tanaka",     "Torres",     "Tran",      "Tucker",    "Turner",     "Vargas",    "Vasquez",
      "Wagner",     "Walsh",      "Wang",      "Ward",      "Warren",     "Watson",    "Watts",
      "Weaver",     "Webb",       "Weber",     "Wells",     "West",       "Wheeler",   "Williamson",
      "Wong",       "Wood",       "Woods",     "Wright",    "Wu",         "Yamamoto",  "Yang",
      "Zhang",      "Zimmerman",  "Abbott",    "Acosta",    "Aguilar",    "Andersen",  "Arnold",
      "Atkins",     "Austin",     "Barker",    "Barrett",   "Bauer",      "Becker",    "Benson",
      "Bertrand",   "Blanco",     "Bowen",     "Brady",     "Bruno",      "Burton",    "Caldwell",
      "Cameron",    "Carlson",    "Carpenter", "Carr",      "Chapman",    "Conti",     "Conway",
      "Dalton",     "Delgado",    "Dubois",    "Duarte",    "Eriksson",   "Esposito",  "Farrell",
      "Fitzgerald", "Fowler",     "Gallagher", "Garrett",   "Gilbert",    "Goodwin",   "Hale",
      "Hammond",    "Hardy",      "Harmon",    "Hoang",     "Horvat",     "Ibrahim",   "Ingram",
      "Jansen",     "Kovacs",     "Kowalski",  "Lindqvist", "Lombardi",   "Mahmoud",   "Marsh",
      "Medina",     "Moretti",    "Nielsen",   "Nowak",     "Okafor",     "Oliveira",  "Osei",
      "Pham",       "Quintero",   "Rossi",     "Sandoval",  "Schwartz",   "Shah",      "Soto",
      "Strand",     "Tanner",     "Vega",      "Vogel",     "Yilmaz",
  };
  return names;
}

// The index is a function-local static, so C++ builds it once, on the first call, even when
// several threads make that first call together. Later calls only lower the word and look it up.
std::optional<std::size_t> FindFirstName(std::string_view word) {
  static const Index index = IndexOf(FirstNames());
  return Find(index, word);
}

// Has its own index over LastNames(), so a name in both lists is found by both functions, each
// with its own list's position.
std::optional<std::size_t> FindLastName(std::string_view word) {
  static const Index index = IndexOf(LastNames());
  return Find(index, word);
}

}  // namespace tabloom::PersonNameLists
